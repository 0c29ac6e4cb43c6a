#include "devserver/engine/GeminiSimulatorDialect.h"

#include "common/EngineFamily.h"

#include <QJsonArray>
#include <QStringList>
#include <QWebSocketProtocol>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
QJsonObject content(const QJsonObject& serverContent) {
    return {{u"serverContent"_s, serverContent}};
}
} // namespace

SimulatorDialect::Checked GeminiSimulatorDialect::check(const QJsonObject& message, bool setupDone) const {
    if (!setupDone) {
        if (message.keys() != QStringList{u"setup"_s} || !message.value(u"setup"_s).isObject())
            return {u"The first message must be the setup, alone."_s};
        // The members of BidiGenerateContentSetup (ai.google.dev/api/live); the service refuses others.
        static const QStringList kSetupMembers{u"model"_s,
                                               u"generationConfig"_s,
                                               u"systemInstruction"_s,
                                               u"tools"_s,
                                               u"realtimeInputConfig"_s,
                                               u"sessionResumption"_s,
                                               u"proactivity"_s,
                                               u"contextWindowCompression"_s,
                                               u"inputAudioTranscription"_s,
                                               u"outputAudioTranscription"_s};
        for (const QString& name : message.value(u"setup"_s).toObject().keys()) {
            if (!kSetupMembers.contains(name))
                return {u"Invalid JSON payload received. Unknown name \"%1\" at 'setup': Cannot find field."_s
                            .arg(clipped(name))};
        }
        return {};
    }
    if (message.isEmpty())
        return {u"Invalid JSON payload received: the message is empty."_s};
    for (const QString& name : message.keys()) {
        if (name != u"realtimeInput")
            return {u"Invalid JSON payload received. Unknown name \"%1\": Cannot find field."_s.arg(
                clipped(name))};
    }
    const QJsonValue input = message.value(u"realtimeInput"_s);
    // BidiGenerateContentRealtimeInput.audioStreamEnd: the audio stream has ended; the engine flushes.
    if (input.isObject() && input.toObject().keys() == QStringList{u"audioStreamEnd"_s}) {
        if (!input.toObject().value(u"audioStreamEnd"_s).isBool())
            return {u"Invalid value at 'realtime_input.audio_stream_end': expected a boolean."_s};
        return {std::nullopt, Checked::Kind::finish, {}};
    }
    if (!input.isObject() || input.toObject().keys() != QStringList{u"audio"_s})
        return {u"Invalid value at 'realtime_input': only \"audio\" is accepted."_s};
    const QJsonValue blob = input.toObject().value(u"audio"_s);
    const QJsonObject audio = blob.toObject();
    if (!blob.isObject() || audio.keys() != QStringList{u"data"_s, u"mimeType"_s} ||
        !audio.value(u"data"_s).isString() || !audio.value(u"mimeType"_s).isString())
        return {
            u"Invalid value at 'realtime_input.audio': needs the texts \"data\" and \"mimeType\" only."_s};
    const QString expected = u"audio/pcm;rate=%1"_s.arg(qint64(m_inputSampleRate));
    const QString mimeType = audio.value(u"mimeType"_s).toString();
    if (mimeType != expected)
        return {u"Unsupported audio \"%1\"; this session takes \"%2\"."_s.arg(clipped(mimeType), expected)};
    const std::optional<QByteArray> pcm = strictBase64(audio.value(u"data"_s).toString());
    if (!pcm)
        return {u"Invalid value at 'realtime_input.audio.data': not valid Base64."_s};
    return {std::nullopt, Checked::Kind::audio, *pcm};
}

void GeminiSimulatorDialect::refuse(const QString& reason, const QJsonObject& message, int count,
                                    Outlet& out) const {
    Q_UNUSED(message);
    Q_UNUSED(count);
    out.closeWith(QWebSocketProtocol::CloseCodeWrongDatatype, reason);
}

bool GeminiSimulatorDialect::greets() const {
    // The client speaks first: the setup (ai.google.dev/api/live, "BidiGenerateContentSetup").
    return false;
}

void GeminiSimulatorDialect::greet(Outlet& out) const {
    Q_UNUSED(out);
}

void GeminiSimulatorDialect::finished(Outlet& out) const {
    // BidiGenerateContentServerContent.turnComplete: the model is done generating what it held.
    out.send(content({{u"turnComplete"_s, true}}));
}

void GeminiSimulatorDialect::acceptSetup(const QJsonObject& setup, Outlet& out) const {
    Q_UNUSED(setup);
    out.send({{u"setupComplete"_s, QJsonObject()}});
}

void GeminiSimulatorDialect::acceptControl(const QJsonObject& message, Outlet& out) const {
    // check() lets no control message through after the setup.
    Q_UNUSED(message);
    Q_UNUSED(out);
}

void GeminiSimulatorDialect::answer(const QString& source, const QString& target, const QByteArray& speech,
                                    int number, Outlet& out) const {
    Q_UNUSED(number);
    QJsonObject heard{{u"text"_s, source}};
    // The translate models detect the source language and name it on the input transcription
    // (Gemini 4 Live Translate page; BidiGenerateContentTranscription.languageCode, ai.google.dev/api/live).
    if (!m_heardLanguage.isEmpty())
        heard.insert(u"languageCode"_s, m_heardLanguage);
    out.send(content({{u"inputTranscription"_s, heard}}));
    const qsizetype half = target.size() / 2;
    for (const QString& piece : {target.left(half), target.mid(half)})
        out.send(content({{u"outputTranscription"_s, QJsonObject{{u"text"_s, piece}}}}));
    sendAudio(speech, QString(), out);
    // The live-translate model streams on without turns (live-translate guide); a dialogue model closes
    // its turn (BidiGenerateContentServerContent.turnComplete).
    if (!m_continuous)
        out.send(content(
            {{u"outputTranscription"_s, QJsonObject{{u"finished"_s, true}}}, {u"turnComplete"_s, true}}));
}

void GeminiSimulatorDialect::sendAudio(const QByteArray& speech, const QString& item, Outlet& out) const {
    Q_UNUSED(item);
    for (qsizetype at = 0; at < speech.size(); at += kAnswerChunkBytes) {
        const QString data = QString::fromLatin1(speech.mid(at, kAnswerChunkBytes).toBase64());
        const QJsonObject part{
            {u"inlineData"_s,
             QJsonObject{{u"mimeType"_s,
                          u"audio/pcm;rate=%1"_s.arg(EngineFamily(EngineFamily::gemini).outputRateHz())},
                         {u"data"_s, data}}}};
        out.send(content({{u"modelTurn"_s, QJsonObject{{u"parts"_s, QJsonArray{part}}}}}));
    }
}

std::optional<double> GeminiSimulatorDialect::goAwayLead(double lifetime) const {
    return std::min(kGoAwayLeadSeconds, lifetime / 2);
}

void GeminiSimulatorDialect::goAway(double secondsLeft, Outlet& out) const {
    out.send({{u"goAway"_s, QJsonObject{{u"timeLeft"_s, u"%1s"_s.arg(secondsLeft, 0, 'f', 1)}}}});
}

void GeminiSimulatorDialect::error(const QString& message, Outlet& out) const {
    out.send({{u"error"_s, QJsonObject{{u"message"_s, message}}}});
}

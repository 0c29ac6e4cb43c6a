#include "translation/GeminiDialect.h"

#include "common/JsonRead.h"
#include "support/Log.h"
#include "translation/SessionInbox.h"

#include <QJsonArray>

#include <cmath>

using namespace Qt::StringLiterals;

void GeminiDialect::prepare(QNetworkRequest& request, const QString& accessToken) const {
    // The minted address carries the credential itself.
    Q_UNUSED(request);
    Q_UNUSED(accessToken);
}

QByteArray GeminiDialect::audioMessage(const QByteArray& pcm, double inputSampleRate) const {
    // Built by hand: every value is Base64 or a fixed text, neither needs escaping, and this runs for every
    // 20 ms of audio.
    const qint64 rateHz = std::isfinite(inputSampleRate) && std::abs(inputSampleRate) < 1e15
                              ? static_cast<qint64>(inputSampleRate)
                              : 0;
    return "{\"realtimeInput\":{\"audio\":{\"data\":\"" + pcm.toBase64() +
           "\",\"mimeType\":\"audio/pcm;rate=" + QByteArray::number(rateHz) + "\"}}}";
}

QByteArray GeminiDialect::finishMessage() const {
    // BidiGenerateContentRealtimeInput.audioStreamEnd (ai.google.dev/api/live): the audio stream has
    // ended, so the engine flushes what it still holds instead of waiting for more speech.
    return R"({"realtimeInput":{"audioStreamEnd":true}})";
}

void GeminiDialect::receive(const QJsonObject& message, SessionInbox& inbox) {
    SessionInbox::Sink& sink = inbox.sink();
    if (const std::optional<QJsonObject> goAway = JsonRead::object(message, u"goAway")) {
        const std::optional<double> secondsLeft = SessionInbox::parseTimeLeft(goAway->value(u"timeLeft"));
        Log::write(u"ws_go_away",
                   {{u"direction"_s, inbox.direction()}, {u"time_left_s"_s, secondsLeft.value_or(-1)}});
        sink.goAway(secondsLeft);
        return;
    }
    if (message.contains(u"setupComplete")) {
        Log::write(u"ws_ready", {{u"direction"_s, inbox.direction()}, {u"engine"_s, name()}});
        sink.ready();
        return;
    }
    const double now = inbox.now();
    if (const std::optional<QJsonObject> content = JsonRead::object(message, u"serverContent")) {
        // BidiGenerateContentServerContent.interrupted (ai.google.dev/api/live): the client should stop and
        // empty its playback queue.
        if (content->value(u"interrupted").toBool())
            sink.interrupted();
        m_lastContentAt = now;
        if (m_finishing &&
            (content->value(u"turnComplete").toBool() || content->value(u"generationComplete").toBool()))
            m_completedSinceFinish = true;
        deliver(m_text.accept(content, now), inbox);
        // The translate models name the language they heard on the input transcription
        // (Gemini 4 Live Translate page: the source language is detected, only the target is set).
        if (const std::optional<QJsonObject> input = JsonRead::object(*content, u"inputTranscription")) {
            if (const std::optional<QString> code = JsonRead::string(*input, u"languageCode"))
                sink.detected(*code, QString());
        }
        const std::optional<QJsonObject> turn = JsonRead::object(*content, u"modelTurn");
        const std::optional<QJsonArray> parts = turn ? JsonRead::array(*turn, u"parts") : std::nullopt;
        for (const QJsonValue& part : parts.value_or(QJsonArray())) {
            const QJsonValue inlineData = part.toObject().value(u"inlineData");
            const QJsonValue data = inlineData.toObject().value(u"data");
            if (inlineData.isObject() && data.isString())
                inbox.deliverAudio(data.toString().toLatin1());
        }
        finishIfIdle(inbox);
        return;
    }
    if (const std::optional<QJsonObject> error = JsonRead::object(message, u"error")) {
        sink.failure(u"Gemini: "_s + JsonRead::string(*error, u"message").value_or(u"unknown"_s));
        return;
    }
    deliver(m_text.accept(std::nullopt, now), inbox);
}

void GeminiDialect::tick(SessionInbox& inbox) {
    // A continuous stream may go quiet after a turn: its pause still has to end the turn.
    deliver(m_text.accept(std::nullopt, inbox.now()), inbox);
    finishIfIdle(inbox);
}

void GeminiDialect::finishing(SessionInbox& inbox) {
    m_finishing = true;
    m_lastContentAt = inbox.now();
}

void GeminiDialect::finishIfIdle(SessionInbox& inbox) {
    // The reference names no event that answers audioStreamEnd, and speech still held may not have been
    // transcribed yet: the engine is done once no turn is open and it completed one or went quiet.
    if (!m_finishing || m_finished || m_text.isOpen())
        return;
    if (!m_completedSinceFinish && inbox.now() - m_lastContentAt < kFinishQuietSeconds)
        return;
    m_finished = true;
    inbox.sink().finished();
}

void GeminiDialect::deliver(const GeminiTextUpdate& update, SessionInbox& inbox) {
    if (!update.sourceSnapshot && !update.targetSnapshot && !update.finalTarget)
        return;
    inbox.deliverTurn(update.finalSource, update.finalTarget, update.sourceSnapshot);
    if (update.targetSnapshot)
        inbox.sink().targetSnapshot(*update.targetSnapshot);
}

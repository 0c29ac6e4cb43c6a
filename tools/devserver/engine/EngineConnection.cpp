#include "EngineConnection.h"

#include "SpeechSynthesizer.h"
#include "support/JsonRead.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <QUrlQuery>
#include <QWebSocket>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QString translationPhrase(const QString& language, int number) {
    static const QHash<QString, QString> phrases = {
        {u"en"_s, u"This is translation number %1."_s},
        {u"zh"_s, u"这是第%1句翻译。"_s},
        {u"zh_tw"_s, u"這是第%1句翻譯。"_s},
        {u"ja"_s, u"これは%1番目の翻訳です。"_s},
        {u"ko"_s, u"이것은 %1번째 번역입니다."_s},
        {u"fr"_s, u"Ceci est la traduction numéro %1."_s},
        {u"es"_s, u"Esta es la traducción número %1."_s},
        {u"de"_s, u"Dies ist Übersetzung Nummer %1."_s},
        {u"it"_s, u"Questa è la traduzione numero %1."_s},
        {u"pt"_s, u"Esta é a tradução número %1."_s},
        {u"ru"_s, u"Это перевод номер %1."_s},
        {u"tr"_s, u"Bu %1 numaralı çeviri."_s},
        {u"vi"_s, u"Đây là bản dịch số %1."_s},
    };
    return phrases.value(language, phrases.value(u"en"_s)).arg(number);
}

QJsonObject content(const QJsonObject& serverContent) {
    return {{u"serverContent"_s, serverContent}};
}

} // namespace

EngineConnection::EngineConnection(QWebSocket* socket, const GrantLookup& lookup, Faults faults,
                                   QObject* parent)
    : QObject(parent)
    , m_socket(socket)
    , m_qwen(socket->requestUrl().path().endsWith(u"/qwen"_s))
    , m_faults(std::move(faults))
    , m_record(std::make_shared<Record>()) {
    socket->setParent(this);
    m_record->path = socket->requestUrl().path();
    m_record->authorization = socket->request().rawHeader("Authorization");
    connect(socket, &QWebSocket::textMessageReceived, this, &EngineConnection::onText);
    connect(socket, &QWebSocket::disconnected, this, [this] {
        if (!m_record->closeCode)
            m_record->closeCode = int(m_socket->closeCode());
        Q_EMIT finished();
    });

    // gemini carries the credential in the address, qwen as a bearer token.
    const QString credential =
        m_qwen ? QString::fromUtf8(m_record->authorization).remove(0, int(qstrlen("Bearer ")))
               : QUrlQuery(socket->requestUrl()).queryItemValue(u"key"_s);
    const bool bearer = !m_qwen || m_record->authorization.startsWith("Bearer ");
    m_grant = bearer && !credential.isEmpty() ? lookup(credential) : std::nullopt;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (!m_grant || m_grant->engine != (m_qwen ? u"qwen"_s : u"gemini"_s) || m_grant->expiresAt <= now) {
        QTimer::singleShot(0, this, [this] {
            closeWith(QWebSocketProtocol::CloseCodePolicyViolated, u"invalid credential"_s);
        });
        return;
    }
    m_record->authorized = true;

    const double lifetime = double(now.msecsTo(m_grant->expiresAt)) / 1000.0;
    QTimer::singleShot(std::chrono::milliseconds(qint64(lifetime * 1000)), this,
                       [this] { closeWith(QWebSocketProtocol::CloseCodeGoingAway, u"session expired"_s); });
    if (!m_qwen) {
        const double lead = std::min(kGoAwayLeadSeconds, lifetime / 2);
        QTimer::singleShot(std::chrono::milliseconds(qint64((lifetime - lead) * 1000)), this,
                           [this, lead] { sendGoAway(lead); });
    }
    if (m_faults.goAwayAfterSeconds) {
        const double after = *m_faults.goAwayAfterSeconds;
        QTimer::singleShot(std::chrono::milliseconds(qint64(after * 1000)), this,
                           [this, lifetime, after] { sendGoAway(std::max(lifetime - after, 0.0)); });
    }
}

EngineConnection::~EngineConnection() = default;

void EngineConnection::onText(const QString& text) {
    const std::optional<QJsonObject> message = JsonRead::parseObject(text.toUtf8());
    if (!message) {
        closeWith(QWebSocketProtocol::CloseCodeWrongDatatype, u"messages must be JSON objects"_s);
        return;
    }
    m_record->messages.append(*message);
    if (!m_setupDone) {
        onSetup(*message);
        return;
    }
    std::optional<QString> audio;
    if (m_qwen) {
        if (JsonRead::stringOrEmpty(*message, u"type") == u"input_audio_buffer.append")
            audio = JsonRead::string(*message, u"audio");
    } else if (const auto input = JsonRead::object(*message, u"realtimeInput")) {
        if (const auto blob = JsonRead::object(*input, u"audio"))
            audio = JsonRead::string(*blob, u"data");
    }
    if (!audio)
        return;
    ++m_record->audioMessages;
    onAudio(QByteArray::fromBase64(audio->toLatin1()));
}

void EngineConnection::onSetup(const QJsonObject& message) {
    const bool isSetup = m_qwen ? JsonRead::stringOrEmpty(message, u"type") == u"session.update"
                                : message.value(u"setup").isObject();
    if (!isSetup) {
        closeWith(QWebSocketProtocol::CloseCodeWrongDatatype, u"the setup message must come first"_s);
        return;
    }
    if (m_faults.refuseSetup) {
        closeWith(QWebSocketProtocol::CloseCodeWrongDatatype, *m_faults.refuseSetup);
        return;
    }
    m_setupDone = true;
    if (m_faults.stalled)
        return;
    m_record->ready = true;
    if (m_qwen)
        send({{u"type"_s, u"session.updated"_s}, {u"session"_s, message.value(u"session")}});
    else
        send({{u"setupComplete"_s, QJsonObject()}});
}

void EngineConnection::onAudio(const QByteArray& pcm) {
    if (m_faults.echo) {
        // Digital silence gets no answer, as a real engine answers only speech: the client's buffers drain
        // between sounds, so each sound's delay is what the client adds to it.
        const bool silent = std::all_of(pcm.cbegin(), pcm.cend(), [](char byte) { return byte == 0; });
        if (!m_faults.stalled && !silent)
            sendAudio(SpeechSynthesizer::toOutputRate(pcm, SpeechSegmenter::kSampleRateHz), u"item_echo"_s);
        return;
    }
    for (const SpeechSegmenter::Segment& segment : m_segmenter.feed(pcm)) {
        if (!m_faults.stalled)
            answer(segment);
    }
}

void EngineConnection::answer(const SpeechSegmenter::Segment& segment) {
    const int number = ++m_answered;
    ++m_record->segments;
    const QString source = u"Speech segment %1 (%2 s)"_s.arg(number).arg(segment.durationSeconds, 0, 'f', 1);
    const QString target = translationPhrase(m_grant->targetLanguage, number);
    const QByteArray speech = SpeechSynthesizer::speak(target, m_grant->targetLanguage);
    if (m_qwen)
        answerQwen(source, target, speech);
    else
        answerGemini(source, target, speech);
}

void EngineConnection::answerGemini(const QString& source, const QString& target, const QByteArray& speech) {
    send(content({{u"inputTranscription"_s, QJsonObject{{u"text"_s, source}}}}));
    const qsizetype half = target.size() / 2;
    for (const QString& piece : {target.left(half), target.mid(half)})
        send(content({{u"outputTranscription"_s, QJsonObject{{u"text"_s, piece}}}}));
    sendAudio(speech, QString());
    send(
        content({{u"outputTranscription"_s, QJsonObject{{u"finished"_s, true}}}, {u"turnComplete"_s, true}}));
}

void EngineConnection::answerQwen(const QString& source, const QString& target, const QByteArray& speech) {
    const QString sourceItem = u"item_src_%1"_s.arg(m_answered);
    const QString answerItem = u"item_ans_%1"_s.arg(m_answered);
    const qsizetype half = target.size() / 2;
    send({{u"type"_s, u"conversation.item.input_audio_transcription.completed"_s},
          {u"item_id"_s, sourceItem},
          {u"transcript"_s, source}});
    send({{u"type"_s, u"conversation.item.created"_s},
          {u"previous_item_id"_s, sourceItem},
          {u"item"_s,
           QJsonObject{{u"id"_s, answerItem}, {u"role"_s, u"assistant"_s}, {u"type"_s, u"message"_s}}}});
    send({{u"type"_s, u"response.audio_transcript.delta"_s},
          {u"item_id"_s, answerItem},
          {u"delta"_s, target.left(half)}});
    send({{u"type"_s, u"response.audio_transcript.text"_s},
          {u"item_id"_s, answerItem},
          {u"text"_s, target.left(half)},
          {u"stash"_s, target.mid(half)}});
    sendAudio(speech, answerItem);
    send({{u"type"_s, u"response.audio_transcript.done"_s},
          {u"item_id"_s, answerItem},
          {u"transcript"_s, target}});
}

void EngineConnection::sendAudio(const QByteArray& speech, const QString& item) {
    for (qsizetype at = 0; at < speech.size(); at += kAnswerChunkBytes) {
        const QString data = QString::fromLatin1(speech.mid(at, kAnswerChunkBytes).toBase64());
        if (m_qwen) {
            send({{u"type"_s, u"response.audio.delta"_s}, {u"item_id"_s, item}, {u"delta"_s, data}});
        } else {
            const QJsonObject part{{u"inlineData"_s, QJsonObject{{u"mimeType"_s, u"audio/pcm;rate=24000"_s},
                                                                 {u"data"_s, data}}}};
            send(content({{u"modelTurn"_s, QJsonObject{{u"parts"_s, QJsonArray{part}}}}}));
        }
    }
}

void EngineConnection::sendGoAway(double secondsLeft) {
    if (!m_qwen)
        send({{u"goAway"_s, QJsonObject{{u"timeLeft"_s, u"%1s"_s.arg(secondsLeft, 0, 'f', 1)}}}});
}

void EngineConnection::sendError(const QString& message) {
    const QJsonObject error{{u"message"_s, message}};
    if (m_qwen)
        send({{u"type"_s, u"error"_s}, {u"error"_s, error}});
    else
        send({{u"error"_s, error}});
}

void EngineConnection::drop() {
    if (m_socket)
        m_socket->abort();
}

void EngineConnection::send(const QJsonObject& message) {
    if (m_socket)
        m_socket->sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
}

void EngineConnection::closeWith(int code, const QString& reason) {
    if (!m_socket)
        return;
    m_record->closeCode = code;
    m_socket->close(QWebSocketProtocol::CloseCode(code), reason);
}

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

// Client text quoted back in a refusal, short enough for a close reason (at most 123 bytes).
QString clipped(const QString& text) {
    return text.size() <= 32 ? text : text.left(32) + u"…"_s;
}

// Standard Base64 with padding, as a real engine's JSON decoder demands; anything else is refused.
std::optional<QByteArray> strictBase64(const QString& text) {
    if (text.size() % 4 != 0)
        return std::nullopt;
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return decoded.decoded;
}

} // namespace

EngineConnection::EngineConnection(QWebSocket* socket, std::optional<Grant> grant, Faults faults,
                                   QObject* parent)
    : QObject(parent)
    , m_socket(socket)
    , m_qwen(engineOf(socket->requestUrl()) == u"qwen"_s)
    , m_faults(std::move(faults))
    , m_grant(std::move(grant))
    , m_record(std::make_shared<Record>()) {
    socket->setParent(this);
    m_record->path = socket->requestUrl().path();
    m_record->authorization = socket->request().rawHeader("Authorization");
    connect(socket, &QWebSocket::textMessageReceived, this, &EngineConnection::onText);
    connect(socket, &QWebSocket::binaryMessageReceived, this,
            [this] { refuse(u"Binary frames are not accepted; send JSON text."_s, {}); });
    connect(socket, &QWebSocket::disconnected, this, [this] {
        if (!m_record->closeCode)
            m_record->closeCode = int(m_socket->closeCode());
        Q_EMIT finished();
    });

    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (!m_grant || m_grant->engine != engineOf(socket->requestUrl()) || m_grant->expiresAt <= now) {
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

QString EngineConnection::engineOf(const QUrl& url) {
    const QString path = url.path();
    if (path == u"/engine/gemini")
        return u"gemini"_s;
    if (path == u"/engine/qwen")
        return u"qwen"_s;
    return {};
}

QString EngineConnection::credentialOf(const QUrl& url, const QByteArray& authorization) {
    if (engineOf(url) != u"qwen")
        return QUrlQuery(url).queryItemValue(u"key"_s, QUrl::FullyDecoded);
    if (!authorization.startsWith("Bearer "))
        return {};
    return QString::fromUtf8(authorization.mid(int(qstrlen("Bearer "))));
}

void EngineConnection::onText(const QString& text) {
    const std::optional<QJsonObject> message = JsonRead::parseObject(text.toUtf8());
    if (!message) {
        refuse(u"Invalid JSON payload received: a message must be a JSON object."_s, {});
        return;
    }
    m_record->messages.append(*message);
    const Checked checked = m_qwen ? checkQwen(*message) : checkGemini(*message);
    if (checked.refusal) {
        refuse(*checked.refusal, *message);
        return;
    }
    if (!m_setupDone) {
        onSetup(*message);
        return;
    }
    if (m_qwen && message->value(u"type"_s) == u"session.update"_s) {
        send({{u"type"_s, u"session.updated"_s}, {u"session"_s, message->value(u"session"_s)}});
        return;
    }
    ++m_record->audioMessages;
    onAudio(checked.audio);
}

EngineConnection::Checked EngineConnection::checkGemini(const QJsonObject& message) const {
    if (!m_setupDone) {
        if (message.keys() != QStringList{u"setup"_s} || !message.value(u"setup"_s).isObject())
            return {u"The first message must be the setup, alone."_s, {}};
        return {};
    }
    if (message.isEmpty())
        return {u"Invalid JSON payload received: the message is empty."_s, {}};
    for (const QString& name : message.keys()) {
        if (name != u"realtimeInput")
            return {u"Invalid JSON payload received. Unknown name \"%1\": Cannot find field."_s.arg(
                        clipped(name)),
                    {}};
    }
    const QJsonValue input = message.value(u"realtimeInput"_s);
    if (!input.isObject() || input.toObject().keys() != QStringList{u"audio"_s})
        return {u"Invalid value at 'realtime_input': only \"audio\" is accepted."_s, {}};
    const QJsonValue blob = input.toObject().value(u"audio"_s);
    const QJsonObject audio = blob.toObject();
    if (!blob.isObject() || audio.keys() != QStringList{u"data"_s, u"mimeType"_s} ||
        !audio.value(u"data"_s).isString() || !audio.value(u"mimeType"_s).isString())
        return {u"Invalid value at 'realtime_input.audio': needs the texts \"data\" and \"mimeType\" only."_s,
                {}};
    const QString expected = u"audio/pcm;rate=%1"_s.arg(qint64(m_grant->inputSampleRate));
    const QString mimeType = audio.value(u"mimeType"_s).toString();
    if (mimeType != expected)
        return {u"Unsupported audio \"%1\"; this session takes \"%2\"."_s.arg(clipped(mimeType), expected),
                {}};
    const std::optional<QByteArray> pcm = strictBase64(audio.value(u"data"_s).toString());
    if (!pcm)
        return {u"Invalid value at 'realtime_input.audio.data': not valid Base64."_s, {}};
    return {std::nullopt, *pcm};
}

EngineConnection::Checked EngineConnection::checkQwen(const QJsonObject& message) const {
    const QJsonValue type = message.value(u"type"_s);
    if (!type.isString())
        return {u"Missing required parameter: 'type'."_s, {}};
    static const QHash<QString, QStringList> kMembers = {
        {u"session.update"_s, {u"event_id"_s, u"session"_s, u"type"_s}},
        {u"input_audio_buffer.append"_s, {u"audio"_s, u"event_id"_s, u"type"_s}},
    };
    const auto members = kMembers.constFind(type.toString());
    if (members == kMembers.constEnd())
        return {
            u"Invalid value: '%1'. Supported values are: 'session.update' and 'input_audio_buffer.append'."_s
                .arg(clipped(type.toString())),
            {}};
    for (const QString& name : message.keys()) {
        if (!members->contains(name))
            return {u"Unknown parameter: '%1'."_s.arg(clipped(name)), {}};
    }
    if (message.contains(u"event_id"_s) && !message.value(u"event_id"_s).isString())
        return {u"Invalid type for 'event_id': expected a string."_s, {}};
    if (type.toString() == u"session.update") {
        if (!message.value(u"session"_s).isObject())
            return {u"Invalid type for 'session': expected an object."_s, {}};
        return {};
    }
    if (!m_setupDone)
        return {u"The session must be configured with session.update first."_s, {}};
    if (!message.contains(u"event_id"_s))
        return {u"Missing required parameter: 'event_id'."_s, {}};
    if (!message.value(u"audio"_s).isString())
        return {u"Missing required parameter: 'audio'."_s, {}};
    const std::optional<QByteArray> pcm = strictBase64(message.value(u"audio"_s).toString());
    if (!pcm)
        return {u"Invalid 'audio'. Expected base64-encoded audio bytes."_s, {}};
    return {std::nullopt, *pcm};
}

void EngineConnection::refuse(const QString& reason, const QJsonObject& message) {
    m_record->refusals.append(reason);
    if (!m_qwen) {
        closeWith(QWebSocketProtocol::CloseCodeWrongDatatype, reason);
        return;
    }
    QJsonObject error{{u"type"_s, u"invalid_request_error"_s}, {u"message"_s, reason}};
    if (const QJsonValue eventId = message.value(u"event_id"_s); eventId.isString())
        error.insert(u"event_id"_s, eventId);
    send({{u"type"_s, u"error"_s},
          {u"event_id"_s, u"event_sim_%1"_s.arg(m_record->refusals.size())},
          {u"error"_s, error}});
}

void EngineConnection::onSetup(const QJsonObject& message) {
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

#include "engines/EngineCheck.h"

#include "common/JsonRead.h"
#include "common/LogText.h"
#include "engines/GeminiMinter.h"
#include "engines/OpenAiMinter.h"
#include "engines/QwenMinter.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QUuid>
#include <QWebSocket>

using namespace Qt::StringLiterals;

namespace {
QString compact(const QJsonObject& message) {
    return QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact));
}

bool hasText(const QJsonObject& object, QStringView member) {
    return !JsonRead::stringOrEmpty(object.value(member).toObject(), u"text").isEmpty();
}

// The HTTP status a minter's failure names ("gemini token service: 404 …"), or 0.
int statusOf(const QString& failure) {
    static const QRegularExpression status(u"service: (\\d+)"_s);
    const QRegularExpressionMatch match = status.match(failure);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}
} // namespace

EngineCheck::Problem EngineCheck::problemOf(const Result& r) {
    if (r.passed())
        return Problem::none;
    const QString& failure = r.failure;
    if (failure.contains(u"does not take") || failure.contains(u"language", Qt::CaseInsensitive))
        return Problem::unsupportedLanguage;
    if (!r.minted) {
        const int status = statusOf(failure);
        const EngineFamily family = EngineFamily::of(r.lane);
        // OpenAI's error codes: 403 is "Country, region, or territory not supported"
        // (help.openai.com/en/articles/6891839-api-error-codes); 401 also covers a key outside the
        // organisation.
        if (status == 403 && family == EngineFamily::openai)
            return Problem::regionRefused;
        if (status == 400 || status == 401 || status == 403)
            return Problem::invalidKey;
        // A 429 is a rate limit, or the account's quota used up when its code says so (the same page).
        if (status == 429)
            return family == EngineFamily::openai && failure.contains(u"insufficient_quota")
                       ? Problem::noCredit
                       : Problem::rateLimited;
        if (status == 404)
            return family == EngineFamily::qwen ? Problem::noTemporaryKeys : Problem::tokenServiceNotFound;
        return Problem::unreachable;
    }
    if (!r.opened)
        return Problem::connectionRefused;
    if (!r.accepted)
        return failure.contains(u"model", Qt::CaseInsensitive) ? Problem::modelNotAllowed
                                                               : Problem::setupRefused;
    return Problem::noTranslation;
}

EngineCheck::EngineCheck(QNetworkAccessManager& network, ProviderLane lane, QString source, QString target,
                         QByteArray speech, QObject* parent)
    : QObject(parent)
    , m_network(network)
    , m_lane(std::move(lane))
    , m_family(EngineFamily::of(m_lane.key))
    , m_speech(std::move(speech)) {
    m_result.lane = m_lane.key;
    m_result.model = m_lane.model;
    m_result.source = std::move(source);
    m_result.target = std::move(target);
    m_result.setupOnly = m_speech.isEmpty();
    m_pace.setInterval(kChunkMs);
    connect(&m_pace, &QTimer::timeout, this, &EngineCheck::sendNextChunk);
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        if (!m_result.accepted)
            fail(u"no answer to the setup"_s);
        else
            finish();
    });
}

EngineCheck::~EngineCheck() = default;

void EngineCheck::start() {
    const MintOrder order{m_result.source, m_result.target, m_lane.voice};
    const qint64 nowMs = QDateTime::currentMSecsSinceEpoch();
    auto done = [this, alive = QPointer<EngineCheck>(this)](std::optional<MintedEngine> engine,
                                                            const QString& failure) {
        if (!alive)
            return;
        if (!engine) {
            fail(failure);
            return;
        }
        m_result.minted = true;
        minted(engine->setupPayload, engine->wsUrl, engine->accessToken);
    };
    switch (m_family.value()) {
    case EngineFamily::qwen:
        QwenMinter::mint(
            m_network, m_lane, order, nowMs, [](const QString&) {}, std::move(done));
        break;
    case EngineFamily::openai:
        OpenAiMinter::mint(m_network, m_lane, order, nowMs, std::move(done));
        break;
    case EngineFamily::gemini:
        GeminiMinter::mint(m_network, m_lane, order, nowMs, std::move(done));
        break;
    }
}

void EngineCheck::minted(const QJsonObject& setup, const QString& wsUrl, const QString& accessToken) {
    m_socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    QNetworkRequest request{QUrl(wsUrl)};
    // Qwen takes the credential as a bearer token ("Real-time audio and video translation - Qwen"), and
    // so does OpenAI's translation socket (the "Realtime translation" guide shows the key there; that it
    // takes the minted client secret as well needs a real key to confirm). Gemini's constrained endpoint
    // has it in the address.
    if (m_family != EngineFamily::gemini)
        request.setRawHeader("Authorization", "Bearer " + accessToken.toUtf8());
    m_setup = setup;
    connect(m_socket, &QWebSocket::connected, this, [this] {
        m_result.opened = true;
        // Qwen's WebSocket guide and OpenAI's translation server events: the engine greets with
        // session.created and the update comes after it.
        if (m_family == EngineFamily::gemini)
            m_socket->sendTextMessage(compact(m_setup));
        m_deadline.start(kListenAfterMs);
    });
    connect(m_socket, &QWebSocket::textMessageReceived, this, [this](const QString& text) {
        if (const std::optional<QJsonObject> message = JsonRead::parseObject(text.toUtf8()))
            onMessage(*message);
    });
    connect(m_socket, &QWebSocket::disconnected, this, [this] {
        if (!m_result.opened)
            fail(m_socket->errorString());
        else if (!m_result.accepted || !m_result.passed())
            fail(u"the engine closed the connection (%1) %2"_s.arg(int(m_socket->closeCode()))
                     .arg(m_socket->closeReason()));
    });
    m_socket->open(request);
}

void EngineCheck::onMessage(const QJsonObject& message) {
    if (m_family == EngineFamily::gemini)
        onGemini(message);
    else
        onEvent(message);
    if (m_result.passed())
        finish();
}

void EngineCheck::onGemini(const QJsonObject& message) {
    // Live API server messages (ai.google.dev/api/live): setupComplete, serverContent with transcriptions
    // and modelTurn audio, error.
    if (message.contains(u"setupComplete")) {
        accept();
        return;
    }
    if (const std::optional<QJsonObject> error = JsonRead::object(message, u"error")) {
        fail(JsonRead::stringOrEmpty(*error, u"message"));
        return;
    }
    const QJsonObject content = message.value(u"serverContent").toObject();
    if (hasText(content, u"inputTranscription") || hasText(content, u"outputTranscription"))
        m_result.transcriptSeen = true;
    for (const QJsonValue& part : content.value(u"modelTurn").toObject().value(u"parts").toArray()) {
        if (part.toObject().value(u"inlineData").toObject().value(u"data").isString())
            sawAudio();
    }
}

void EngineCheck::onEvent(const QJsonObject& message) {
    // Server events of Qwen LiveTranslate and of OpenAI's realtime translation
    // (developers.openai.com/api/reference/resources/realtime/translation-server-events): session.created
    // greets, the setup goes up then, and session.updated confirms it.
    const bool openai = m_family == EngineFamily::openai;
    const QString type = JsonRead::stringOrEmpty(message, u"type");
    if (type == u"session.created" && !m_greeted) {
        m_greeted = true;
        m_socket->sendTextMessage(compact(m_setup));
    } else if (type == u"session.updated" && !m_result.accepted) {
        accept();
    } else if (type == u"error") {
        // OpenAI: "Most errors are recoverable and the session will stay open"; only one before the update
        // was confirmed stops the check there.
        if (!openai || !m_result.accepted)
            fail(JsonRead::stringOrEmpty(message.value(u"error").toObject(), u"message"));
    } else if (type == (openai ? u"session.output_audio.delta" : u"response.audio.delta")) {
        sawAudio();
    } else if (openai ? type.endsWith(u"_transcript.delta")
                      : type.contains(u"transcript") || type.startsWith(u"response.text.")) {
        m_result.transcriptSeen = true;
    }
}

void EngineCheck::accept() {
    m_result.accepted = true;
    if (m_result.setupOnly)
        return; // onMessage() finishes: passed() holds
    m_sinceSpeech.start();
    m_pace.start();
}

void EngineCheck::sendNextChunk() {
    if (m_sent >= m_speech.size()) {
        m_pace.stop();
        m_deadline.start(kListenAfterMs);
        return;
    }
    const QByteArray chunk = m_speech.mid(m_sent, qsizetype(m_family.inputRateHz()) * 2 * kChunkMs / 1000);
    m_sent += chunk.size();
    const QString data = QString::fromLatin1(chunk.toBase64());
    if (m_family == EngineFamily::qwen) {
        // Client events: input_audio_buffer.append with Base64 audio.
        m_socket->sendTextMessage(
            compact({{u"event_id"_s, QUuid::createUuid().toString(QUuid::WithoutBraces)},
                     {u"type"_s, u"input_audio_buffer.append"_s},
                     {u"audio"_s, data}}));
    } else if (m_family == EngineFamily::openai) {
        // Translation client events: session.input_audio_buffer.append, base64 24 kHz PCM16 mono.
        m_socket->sendTextMessage(
            compact({{u"type"_s, u"session.input_audio_buffer.append"_s}, {u"audio"_s, data}}));
    } else {
        // BidiGenerateContentRealtimeInput: audio as a Blob with its MIME type and rate.
        m_socket->sendTextMessage(compact(
            {{u"realtimeInput"_s,
              QJsonObject{{u"audio"_s, QJsonObject{{u"data"_s, data},
                                                   {u"mimeType"_s, u"audio/pcm;rate=%1"_s.arg(
                                                                       m_family.inputRateHz())}}}}}}));
    }
}

void EngineCheck::sawAudio() {
    if (!m_result.firstAudioMs)
        m_result.firstAudioMs = m_sinceSpeech.elapsed();
}

void EngineCheck::fail(const QString& failure) {
    if (m_result.failure.isEmpty())
        m_result.failure = failure.isEmpty() ? u"unknown"_s : LogText::masked(failure, 200);
    finish();
}

void EngineCheck::finish() {
    if (std::exchange(m_done, true))
        return;
    m_pace.stop();
    m_deadline.stop();
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->close();
    }
    Q_EMIT finished(m_result);
}

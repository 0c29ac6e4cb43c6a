#include "engines/EngineCheck.h"

#include "common/JsonRead.h"
#include "common/LogText.h"
#include "engines/GeminiMinter.h"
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
constexpr qsizetype kChunkBytes = 16000 * 2 * EngineCheck::kChunkMs / 1000;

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
        if (status == 400 || status == 401 || status == 403)
            return Problem::invalidKey;
        if (status == 404)
            return r.lane == u"qwen" ? Problem::noTemporaryKeys : Problem::tokenServiceNotFound;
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
    if (m_lane.key == u"qwen")
        QwenMinter::mint(
            m_network, m_lane, order, nowMs, [](const QString&) {}, std::move(done));
    else
        GeminiMinter::mint(m_network, m_lane, order, nowMs, std::move(done));
}

void EngineCheck::minted(const QJsonObject& setup, const QString& wsUrl, const QString& accessToken) {
    m_socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    QNetworkRequest request{QUrl(wsUrl)};
    // Qwen takes the credential as a bearer token ("Real-time audio and video translation - Qwen");
    // Gemini's constrained endpoint has it in the address.
    if (m_lane.key == u"qwen")
        request.setRawHeader("Authorization", "Bearer " + accessToken.toUtf8());
    m_setup = setup;
    connect(m_socket, &QWebSocket::connected, this, [this] {
        m_result.opened = true;
        // Qwen's WebSocket guide: the engine greets with session.created and the update comes after it.
        if (m_lane.key != u"qwen")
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
    if (m_lane.key == u"qwen")
        onQwen(message);
    else
        onGemini(message);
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

void EngineCheck::onQwen(const QJsonObject& message) {
    // Server events of Qwen LiveTranslate: session.created greets, session.updated confirms the setup,
    // an error before it refuses the setup.
    const QString type = JsonRead::stringOrEmpty(message, u"type");
    if (type == u"session.created" && !m_greeted) {
        m_greeted = true;
        m_socket->sendTextMessage(compact(m_setup));
    } else if (type == u"session.updated" && !m_result.accepted) {
        accept();
    } else if (type == u"error") {
        fail(JsonRead::stringOrEmpty(message.value(u"error").toObject(), u"message"));
    } else if (type == u"response.audio.delta") {
        sawAudio();
    } else if (type.contains(u"transcript") || type.startsWith(u"response.text.")) {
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
    const QByteArray chunk = m_speech.mid(m_sent, kChunkBytes);
    m_sent += chunk.size();
    const QString data = QString::fromLatin1(chunk.toBase64());
    if (m_lane.key == u"qwen") {
        // Client events: input_audio_buffer.append with Base64 audio.
        m_socket->sendTextMessage(
            compact({{u"event_id"_s, QUuid::createUuid().toString(QUuid::WithoutBraces)},
                     {u"type"_s, u"input_audio_buffer.append"_s},
                     {u"audio"_s, data}}));
    } else {
        // BidiGenerateContentRealtimeInput: audio as a Blob with its MIME type and rate.
        m_socket->sendTextMessage(
            compact({{u"realtimeInput"_s,
                      QJsonObject{{u"audio"_s, QJsonObject{{u"data"_s, data},
                                                           {u"mimeType"_s, u"audio/pcm;rate=16000"_s}}}}}}));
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

#include "translation/SessionInbox.h"

#include "support/JsonRead.h"
#include "support/Log.h"

#include <QJsonArray>
#include <QStringDecoder>

#include <chrono>

using namespace Qt::StringLiterals;

SessionInbox::SessionInbox(QString engine, QString direction, QString model, Sink& sink,
                           std::function<double()> clock)
    : m_qwen(engine == u"qwen"_s)
    , m_engine(std::move(engine))
    , m_direction(std::move(direction))
    , m_model(std::move(model))
    , m_sink(sink)
    , m_clock(std::move(clock)) {}

double SessionInbox::steadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void SessionInbox::receiveText(const QByteArray& utf8) {
    const std::optional<QJsonObject> message = JsonRead::parseObject(utf8);
    if (!message)
        return;
    if (m_qwen)
        receiveQwen(*message);
    else
        receiveGemini(*message);
}

void SessionInbox::receiveBinary(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return;
    receiveText(text.toUtf8());
}

std::optional<double> SessionInbox::parseTimeLeft(const QJsonValue& value) {
    if (!value.isString())
        return std::nullopt;
    QString digits = value.toString();
    digits.remove(u's');
    bool ok = false;
    const double seconds = digits.toDouble(&ok);
    if (!ok || !std::isfinite(seconds))
        return std::nullopt;
    return seconds;
}

void SessionInbox::receiveGemini(const QJsonObject& message) {
    if (const std::optional<QJsonObject> goAway = JsonRead::object(message, u"goAway")) {
        const std::optional<double> secondsLeft = parseTimeLeft(goAway->value(u"timeLeft"));
        Log::write(u"ws_go_away",
                   {{u"direction"_s, m_direction}, {u"time_left_s"_s, secondsLeft.value_or(-1)}});
        m_sink.goAway(secondsLeft);
        return;
    }
    if (message.contains(u"setupComplete")) {
        Log::write(u"ws_ready", {{u"direction"_s, m_direction}, {u"engine"_s, u"gemini"_s}});
        m_sink.ready();
        return;
    }
    const double now = m_clock();
    if (const std::optional<QJsonObject> content = JsonRead::object(message, u"serverContent")) {
        deliver(m_geminiText.accept(content, now));
        const std::optional<QJsonObject> turn = JsonRead::object(*content, u"modelTurn");
        const std::optional<QJsonArray> parts = turn ? JsonRead::array(*turn, u"parts") : std::nullopt;
        if (!parts)
            return;
        for (const QJsonValue& part : *parts) {
            const QJsonValue inlineData = part.toObject().value(u"inlineData");
            const QJsonValue data = inlineData.toObject().value(u"data");
            if (inlineData.isObject() && data.isString())
                deliverAudio(data.toString().toLatin1());
        }
        return;
    }
    if (const std::optional<QJsonObject> error = JsonRead::object(message, u"error")) {
        m_sink.failure(u"Gemini: "_s + JsonRead::string(*error, u"message").value_or(u"unknown"_s));
        return;
    }
    deliver(m_geminiText.accept(std::nullopt, now));
}

void SessionInbox::receiveQwen(const QJsonObject& message) {
    const std::optional<QString> type = JsonRead::string(message, u"type");
    if (!type)
        return;
    if (*type == u"error") {
        const std::optional<QJsonObject> error = JsonRead::object(message, u"error");
        const std::optional<QString> text = error ? JsonRead::string(*error, u"message") : std::nullopt;
        m_sink.failure(u"Qwen: "_s + text.value_or(u"unknown"_s));
        return;
    }
    if (*type == u"response.audio.delta") {
        const QJsonValue delta = message.value(u"delta");
        if (delta.isString())
            deliverAudio(delta.toString().toLatin1());
        return;
    }
    const QwenTextUpdate update = m_qwenText.accept(message);
    if (update.targetSnapshot && !m_sawQwenSnapshot) {
        m_sawQwenSnapshot = true;
        Log::write(u"qwen_snapshot_received", {{u"direction"_s, m_direction}, {u"model"_s, m_model}});
    }
    if (update.sourceSnapshot)
        m_sink.source(*update.sourceSnapshot, true);
    if (update.targetSnapshot)
        m_sink.targetSnapshot(*update.targetSnapshot);
    if (update.targetDelta)
        m_sink.target(*update.targetDelta, false);
    if (update.targetFinal)
        m_sink.target(*update.targetFinal, true);
}

void SessionInbox::deliver(const GeminiTextUpdate& update) {
    if (!update.sourceSnapshot && !update.targetSnapshot && !update.finalTarget)
        return;
    if (update.finalTarget) {
        m_sink.source(update.finalSource.value_or(QString()), true);
        m_sink.target(*update.finalTarget, true);
    }
    if (update.sourceSnapshot)
        m_sink.source(*update.sourceSnapshot, true);
    if (update.targetSnapshot)
        m_sink.targetSnapshot(*update.targetSnapshot);
}

void SessionInbox::deliverAudio(const QByteArray& base64) {
    // Strict decoding: text that is not Base64 is dropped rather than played as noise.
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        return;
    m_framesReceived.fetch_add(1, std::memory_order_relaxed);
    m_sink.audio(decoded.decoded);
}

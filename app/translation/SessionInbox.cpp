#include "translation/SessionInbox.h"

#include "common/JsonRead.h"

#include <QStringDecoder>

#include <chrono>
#include <cmath>

SessionInbox::SessionInbox(QString engine, QString direction, QString model, Sink& sink,
                           std::function<double()> clock)
    : m_direction(std::move(direction))
    , m_sink(sink)
    , m_clock(std::move(clock))
    , m_dialect(EngineDialect::forEngine(engine, model)) {}

double SessionInbox::steadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void SessionInbox::receiveText(const QByteArray& utf8) {
    if (const std::optional<QJsonObject> message = JsonRead::parseObject(utf8))
        m_dialect->receive(*message, *this);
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

void SessionInbox::deliverAudio(const QByteArray& base64) {
    // Strict decoding: text that is not Base64 is dropped rather than played as noise.
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        return;
    m_framesReceived.fetch_add(1, std::memory_order_relaxed);
    m_sink.audio(decoded.decoded);
}

void SessionInbox::deliverTurn(const std::optional<QString>& finalSource,
                               const std::optional<QString>& finalTarget,
                               const std::optional<QString>& openSource) {
    if (finalTarget) {
        m_sink.source(finalSource.value_or(QString()), true);
        m_sink.target(*finalTarget, true);
    }
    if (openSource)
        m_sink.source(*openSource, true);
}

#include "translation/OpenAiDialect.h"

#include "common/JsonRead.h"
#include "support/Log.h"
#include "translation/SessionInbox.h"

#include <QNetworkRequest>

using namespace Qt::StringLiterals;

void OpenAiDialect::prepare(QNetworkRequest& request, const QString& accessToken) const {
    // Realtime translation guide, "Create a WebSocket session": the socket is authorised with a bearer
    // token on the upgrade; the model is already in the minted address's query.
    request.setRawHeader("Authorization", "Bearer " + accessToken.toUtf8());
}

QByteArray OpenAiDialect::audioMessage(const QByteArray& pcm, double inputSampleRate) const {
    // Translation client events, "session.input_audio_buffer.append": base64 24 kHz PCM16 mono, the one
    // format there is, so the rate is not sent; shorter chunks than the engine's 200 ms frames are buffered
    // by the engine. event_id is optional and left out. Built by hand: Base64 needs no escaping, and this
    // runs for every chunk of audio.
    Q_UNUSED(inputSampleRate);
    return "{\"type\":\"session.input_audio_buffer.append\",\"audio\":\"" + pcm.toBase64() + "\"}";
}

QByteArray OpenAiDialect::finishMessage() const {
    // Translation client events, "session.close": the engine flushes pending input audio, sends the
    // remaining translated output, then "session.closed"; closing the socket first drops it.
    return R"({"type":"session.close"})";
}

void OpenAiDialect::receive(const QJsonObject& message, SessionInbox& inbox) {
    const std::optional<QString> type = JsonRead::string(message, u"type");
    if (!type)
        return;
    SessionInbox::Sink& sink = inbox.sink();
    const double now = inbox.now();
    // Translation server events, "session.output_audio.delta" / "session.output_transcript.delta" /
    // "session.input_transcript.delta": the three streams, with optional elapsed_ms alignment.
    if (*type == u"session.output_audio.delta") {
        receiveAudio(message, inbox);
        return;
    }
    const std::optional<qint64> elapsed = JsonRead::integer(message, u"elapsed_ms");
    if (*type == u"session.output_transcript.delta") {
        deliver(m_text.acceptTarget(JsonRead::stringOrEmpty(message, u"delta"), elapsed, now), inbox);
        return;
    }
    if (*type == u"session.input_transcript.delta") {
        deliver(m_text.acceptSource(JsonRead::stringOrEmpty(message, u"delta"), elapsed, now), inbox);
        return;
    }
    if (*type == u"error") {
        receiveError(message, inbox);
        return;
    }
    // "session.created" is emitted automatically as the first server event of a connection, with the
    // defaults; "session.updated" confirms the setup sent after it.
    if (m_opening.receive(*type, name(), inbox))
        return;
    // "session.closed": the engine has sent all it will. The open turn is over too.
    if (*type == u"session.closed") {
        deliver(m_text.flush(), inbox);
        sink.finished();
        return;
    }
    // The SDKs keep unknown server events for later versions of the protocol; so does this.
}

void OpenAiDialect::tick(SessionInbox& inbox) {
    deliver(m_text.tick(inbox.now()), inbox);
}

void OpenAiDialect::receiveAudio(const QJsonObject& message, SessionInbox& inbox) {
    const QJsonValue delta = message.value(u"delta");
    if (!delta.isString())
        return;
    // sample_rate, channels and format are optional; the reference's example is 24000 / 1 / "pcm16", which
    // the player expects. Another format is reported once, not guessed at.
    const std::optional<qint64> rate = JsonRead::integer(message, u"sample_rate");
    const std::optional<qint64> channels = JsonRead::integer(message, u"channels");
    if ((rate.value_or(24000) != 24000 || channels.value_or(1) != 1) &&
        !std::exchange(m_reportedFormat, true))
        Log::write(u"engine_audio_format_unexpected", {{u"direction"_s, inbox.direction()},
                                                       {u"rate"_s, rate.value_or(0)},
                                                       {u"channels"_s, channels.value_or(0)}});
    // "The delta contains a PCM16 audio chunk whose length can vary": queued whole.
    inbox.deliverAudio(delta.toString().toLatin1());
}

void OpenAiDialect::receiveError(const QJsonObject& message, SessionInbox& inbox) {
    const std::optional<QJsonObject> error = JsonRead::object(message, u"error");
    const QString text = (error ? JsonRead::string(*error, u"message") : std::nullopt).value_or(u"unknown"_s);
    const QString code = error ? JsonRead::stringOrEmpty(*error, u"code") : QString();
    // Translation server events, "error": "Most errors are recoverable and the session will stay open";
    // the engine ends a session by closing it, which the session reports. Before session.updated the
    // error answers the connection or the setup (the SDK: an upgrade "can still be followed by an
    // admission error"), so the session has failed.
    if (m_opening.isUpdated()) {
        Log::write(u"engine_error_ignored", {{u"direction"_s, inbox.direction()},
                                             {u"engine"_s, name()},
                                             {u"code"_s, code},
                                             {u"detail"_s, text}});
        return;
    }
    inbox.sink().failure(u"OpenAI: "_s + text);
}

void OpenAiDialect::deliver(const OpenAiTextUpdate& update, SessionInbox& inbox) {
    inbox.deliverTurn(update.finalSource, update.finalTarget, update.sourceSnapshot);
    if (update.targetDelta)
        inbox.sink().target(*update.targetDelta, false);
}

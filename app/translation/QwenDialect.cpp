#include "translation/QwenDialect.h"

#include "common/JsonRead.h"
#include "support/Log.h"
#include "translation/SessionInbox.h"

#include <QNetworkRequest>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {
QByteArray eventId() {
    return QUuid::createUuid().toByteArray(QUuid::WithoutBraces).toUpper();
}
} // namespace

QwenDialect::QwenDialect(QString model)
    : m_model(std::move(model)) {}

void QwenDialect::prepare(QNetworkRequest& request, const QString& accessToken) const {
    request.setRawHeader("Authorization", "Bearer " + accessToken.toUtf8());
}

QByteArray QwenDialect::audioMessage(const QByteArray& pcm, double inputSampleRate) const {
    // The rate is part of the session's setup, not of each message.
    Q_UNUSED(inputSampleRate);
    // Built by hand: every value is Base64, a UUID or a fixed text, none of which needs escaping, and this
    // runs for every 20 ms of audio.
    return "{\"event_id\":\"" + eventId() + "\",\"type\":\"input_audio_buffer.append\",\"audio\":\"" +
           pcm.toBase64() + "\"}";
}

QByteArray QwenDialect::finishMessage() const {
    // Client events, "session.finish": the engine finishes recognising and translating what it holds,
    // then answers "session.finished"; closing before that drops it.
    return "{\"event_id\":\"" + eventId() + "\",\"type\":\"session.finish\"}";
}

void QwenDialect::receive(const QJsonObject& message, SessionInbox& inbox) {
    const std::optional<QString> type = JsonRead::string(message, u"type");
    if (!type)
        return;
    SessionInbox::Sink& sink = inbox.sink();
    if (*type == u"error") {
        receiveError(message, inbox);
        return;
    }
    // Server events, "session.created" is the first event of every connection, with the defaults, and the
    // WebSocket guide sends session.update only after it; "session.updated" answers a successful update.
    if (m_opening.receive(*type, name(), inbox))
        return;
    // Server events, "session.finished": all translations are complete; the client may disconnect.
    if (*type == u"session.finished") {
        sink.finished();
        return;
    }
    if (*type == u"response.audio.delta") {
        const QJsonValue delta = message.value(u"delta");
        if (delta.isString())
            inbox.deliverAudio(delta.toString().toLatin1());
        return;
    }
    receiveSpeaker(message, inbox);
    const QwenTextUpdate update = m_text.accept(message);
    if (update.targetSnapshot && !m_sawSnapshot) {
        m_sawSnapshot = true;
        Log::write(u"qwen_snapshot_received", {{u"direction"_s, inbox.direction()}, {u"model"_s, m_model}});
    }
    if (update.sourceSnapshot)
        sink.source(*update.sourceSnapshot, true);
    if (update.targetSnapshot)
        sink.targetSnapshot(*update.targetSnapshot);
    if (update.targetDelta)
        sink.target(*update.targetDelta, false);
    if (update.targetFinal)
        sink.target(*update.targetFinal, true);
}

void QwenDialect::receiveError(const QJsonObject& message, SessionInbox& inbox) {
    const std::optional<QJsonObject> error = JsonRead::object(message, u"error");
    const QString text = (error ? JsonRead::string(*error, u"message") : std::nullopt).value_or(u"unknown"_s);
    const QString kind = error ? JsonRead::stringOrEmpty(*error, u"type") : QString();
    // Server events, "error": an invalid_request_error answers one client event (its error.event_id) and
    // leaves the session as it was. Before session.updated that event was the setup, which failed; after
    // it the session goes on translating.
    if (m_opening.isUpdated() && kind == u"invalid_request_error") {
        Log::write(u"engine_error_ignored",
                   {{u"direction"_s, inbox.direction()}, {u"engine"_s, name()}, {u"detail"_s, text}});
        return;
    }
    inbox.sink().failure(u"Qwen: "_s + text);
}

void QwenDialect::receiveSpeaker(const QJsonObject& message, SessionInbox& inbox) {
    // qwen3.8 separates speakers when turn_detection.type is "speaker_detection" (model overview:
    // real-time speaker separation). The member's name, speaker_id, is not confirmed by a page we could
    // read; an event without it leaves the label as it was.
    const QJsonValue value = message.value(u"speaker_id");
    const QString speaker = value.isDouble() ? QString::number(value.toInteger()) : value.toString();
    if (speaker.isEmpty() || speaker == m_speaker)
        return;
    m_speaker = speaker;
    inbox.sink().detected(QString(), speaker);
}

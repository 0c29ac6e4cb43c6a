#include "translation/QwenDialect.h"

#include "JsonRead.h"
#include "support/Log.h"
#include "translation/SessionInbox.h"

#include <QNetworkRequest>
#include <QUuid>

using namespace Qt::StringLiterals;

QwenDialect::QwenDialect(QString model)
    : m_model(std::move(model))
    // Qwen-LiveTranslate-Realtime SDK pages for qwen3.8-livetranslate-flash-realtime: wait for
    // session.updated, then send audio. The earlier models document no such wait.
    , m_awaitsUpdated(m_model.startsWith(u"qwen3.8-")) {}

void QwenDialect::prepare(QNetworkRequest& request, const QString& accessToken) const {
    request.setRawHeader("Authorization", "Bearer " + accessToken.toUtf8());
}

QByteArray QwenDialect::audioMessage(const QByteArray& pcm, double inputSampleRate) const {
    // The rate is part of the session's setup, not of each message.
    Q_UNUSED(inputSampleRate);
    // Built by hand: every value is Base64, a UUID or a fixed text, none of which needs escaping, and this
    // runs for every 20 ms of audio.
    return "{\"event_id\":\"" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces).toUpper() +
           "\",\"type\":\"input_audio_buffer.append\",\"audio\":\"" + pcm.toBase64() + "\"}";
}

void QwenDialect::receive(const QJsonObject& message, SessionInbox& inbox) {
    const std::optional<QString> type = JsonRead::string(message, u"type");
    if (!type)
        return;
    SessionInbox::Sink& sink = inbox.sink();
    if (*type == u"error") {
        const std::optional<QJsonObject> error = JsonRead::object(message, u"error");
        const std::optional<QString> text = error ? JsonRead::string(*error, u"message") : std::nullopt;
        sink.failure(u"Qwen: "_s + text.value_or(u"unknown"_s));
        return;
    }
    if (*type == u"session.updated") {
        if (m_awaitsUpdated && !std::exchange(m_updated, true)) {
            Log::write(u"ws_ready", {{u"direction"_s, inbox.direction()}, {u"engine"_s, name()}});
            sink.ready();
        }
        return;
    }
    if (*type == u"response.audio.delta") {
        const QJsonValue delta = message.value(u"delta");
        if (delta.isString())
            inbox.deliverAudio(delta.toString().toLatin1());
        return;
    }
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

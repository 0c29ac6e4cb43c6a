#pragma once

#include "common/EngineFamily.h"
#include "translation/EngineDialect.h"
#include "translation/QwenTranscriptState.h"
#include "translation/SessionUpdateHandshake.h"

// Qwen LiveTranslate realtime: events with a "type"; the credential goes as a bearer token. The engine
// greets with "session.created", the setup goes up then, and "session.updated" makes the session ready.
class QwenDialect final : public EngineDialect {
public:
    explicit QwenDialect(QString model);

    QString name() const override { return EngineFamily(EngineFamily::qwen).name(); }
    void prepare(QNetworkRequest& request, const QString& accessToken) const override;
    bool setupOnOpen() const override { return false; }
    QByteArray audioMessage(const QByteArray& pcm, double inputSampleRate) const override;
    QByteArray finishMessage() const override;
    void receive(const QJsonObject& message, SessionInbox& inbox) override;
    // Qwen's turns end by its own events; nothing waits on time.
    void tick(SessionInbox&) override {}
    // The engine answers the finish with "session.finished".
    void finishing(SessionInbox&) override {}

private:
    void receiveError(const QJsonObject& message, SessionInbox& inbox);
    void receiveSpeaker(const QJsonObject& message, SessionInbox& inbox);

    const QString m_model;
    SessionUpdateHandshake m_opening;
    QwenTranscriptState m_text;
    bool m_sawSnapshot = false;
    QString m_speaker;
};

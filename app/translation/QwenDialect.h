#pragma once

#include "translation/EngineDialect.h"
#include "translation/QwenTranscriptState.h"

// Qwen LiveTranslate realtime: events with a "type"; the credential goes as a bearer token.
class QwenDialect final : public EngineDialect {
public:
    explicit QwenDialect(QString model);

    QString name() const override { return QStringLiteral("qwen"); }
    void prepare(QNetworkRequest& request, const QString& accessToken) const override;
    QByteArray audioMessage(const QByteArray& pcm, double inputSampleRate) const override;
    bool readyWhenSetupSent() const override { return !m_awaitsUpdated; }
    void receive(const QJsonObject& message, SessionInbox& inbox) override;
    // Qwen's turns end by its own events; nothing waits on time.
    void tick(SessionInbox&) override {}

private:
    const QString m_model;
    // The model says to send audio only once it confirmed the session with "session.updated".
    const bool m_awaitsUpdated;
    bool m_updated = false;
    QwenTranscriptState m_text;
    bool m_sawSnapshot = false;
};

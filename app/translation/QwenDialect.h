#pragma once

#include "translation/EngineDialect.h"
#include "translation/QwenTranscriptState.h"

// Qwen LiveTranslate realtime: events with a "type"; the credential goes as a bearer token.
class QwenDialect final : public EngineDialect {
public:
    explicit QwenDialect(QString model)
        : m_model(std::move(model)) {}

    QString name() const override { return QStringLiteral("qwen"); }
    void prepare(QNetworkRequest& request, const QString& accessToken) const override;
    QByteArray audioMessage(const QByteArray& pcm, double inputSampleRate) const override;
    bool readyWhenSetupSent() const override { return true; }
    void receive(const QJsonObject& message, SessionInbox& inbox) override;

private:
    const QString m_model;
    QwenTranscriptState m_text;
    bool m_sawSnapshot = false;
};

#pragma once

#include "translation/EngineDialect.h"
#include "translation/GeminiTranscriptState.h"

// Gemini Live: messages keyed by their top-level member; the credential is in the minted address, the
// engine answers the setup with "setupComplete".
class GeminiDialect final : public EngineDialect {
public:
    QString name() const override { return QStringLiteral("gemini"); }
    void prepare(QNetworkRequest& request, const QString& accessToken) const override;
    QByteArray audioMessage(const QByteArray& pcm, double inputSampleRate) const override;
    bool readyWhenSetupSent() const override { return false; }
    void receive(const QJsonObject& message, SessionInbox& inbox) override;
    void tick(SessionInbox& inbox) override;

private:
    void deliver(const GeminiTextUpdate& update, SessionInbox& inbox);

    GeminiTranscriptState m_text;
};

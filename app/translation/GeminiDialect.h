#pragma once

#include "common/EngineFamily.h"
#include "translation/EngineDialect.h"
#include "translation/GeminiTranscriptState.h"

// Gemini Live: messages keyed by their top-level member; the credential is in the minted address, the
// setup goes first and the engine answers it with "setupComplete".
class GeminiDialect final : public EngineDialect {
public:
    QString name() const override { return EngineFamily(EngineFamily::gemini).name(); }
    void prepare(QNetworkRequest& request, const QString& accessToken) const override;
    bool setupOnOpen() const override { return true; }
    QByteArray audioMessage(const QByteArray& pcm, double inputSampleRate) const override;
    QByteArray finishMessage() const override;
    void receive(const QJsonObject& message, SessionInbox& inbox) override;
    void tick(SessionInbox& inbox) override;
    void finishing(SessionInbox& inbox) override;

private:
    void deliver(const GeminiTextUpdate& update, SessionInbox& inbox);
    void finishIfIdle(SessionInbox& inbox);

    // After audioStreamEnd the engine is done when a turn it completed leaves nothing open, or when it
    // has sent nothing for this long.
    static constexpr double kFinishQuietSeconds = 2;

    GeminiTranscriptState m_text;
    bool m_finishing = false;
    bool m_finished = false;
    bool m_completedSinceFinish = false;
    double m_lastContentAt = 0;
};

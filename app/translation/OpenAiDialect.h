#pragma once

#include "common/EngineFamily.h"
#include "translation/EngineDialect.h"
#include "translation/OpenAiTranscriptState.h"
#include "translation/SessionUpdateHandshake.h"

// OpenAI realtime translation: events with a "type"; the minted client secret goes as a bearer token. The
// engine greets with "session.created", the setup (a session.update) goes up then, and "session.updated"
// makes the session ready. The stream is continuous: no turns, no commit; the transcript is cut into turns
// here (OpenAiTranscriptState).
class OpenAiDialect final : public EngineDialect {
public:
    QString name() const override { return EngineFamily(EngineFamily::openai).name(); }
    void prepare(QNetworkRequest& request, const QString& accessToken) const override;
    bool setupOnOpen() const override { return false; }
    QByteArray audioMessage(const QByteArray& pcm, double inputSampleRate) const override;
    QByteArray finishMessage() const override;
    void receive(const QJsonObject& message, SessionInbox& inbox) override;
    void tick(SessionInbox& inbox) override;
    // The engine answers the close with "session.closed" once it has sent what it still held.
    void finishing(SessionInbox&) override {}

private:
    void receiveError(const QJsonObject& message, SessionInbox& inbox);
    void receiveAudio(const QJsonObject& message, SessionInbox& inbox);
    static void deliver(const OpenAiTextUpdate& update, SessionInbox& inbox);

    SessionUpdateHandshake m_opening;
    bool m_reportedFormat = false;
    OpenAiTranscriptState m_text;
};

#pragma once

#include <QAbstractHttpServer>
#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>

#include <algorithm>
#include <memory>

class QWebSocket;

// The engine providers' public interfaces as far as orvanta-server and the application use them, on loopback,
// written from the providers' API references:
// - Gemini: POST /v1beta/auth_tokens (x-goog-api-key) mints an ephemeral token {"name": "auth_tokens/…"}
// bound to
//   "uses", "expireTime", "newSessionExpireTime" and "bidiGenerateContentSetup"; the constrained Live
//   endpoint /ws/…BidiGenerateContentConstrained?access_token=NAME accepts it once, before
//   newSessionExpireTime, and only with a first message {"setup": …} equal to the bound setup (answered
//   {"setupComplete": {}}).
// - DashScope: POST /api/v1/tokens?expire_in_seconds=N (bearer key, 1..1800) mints {"token": "st-…",
//   "expires_at": seconds}; /api-ws/v1/realtime?model=M takes a bearer temporary or long-term key, says
//   "session.created", and answers "session.update" with "session.updated".
// Audio sent on an accepted connection is answered with a little translated speech and its transcript.
class FakeProvider final : public QAbstractHttpServer {
    Q_OBJECT
public:
    static constexpr auto kGeminiKey = "gemini-operator-key-123";
    static constexpr auto kQwenKey = "sk-qwen-operator-key-456";

    explicit FakeProvider(QObject* parent = nullptr);
    ~FakeProvider() override;

    QUrl url() const;
    // Whether DashScope's token service exists (404 when not).
    void setTemporaryKeysOffered(bool offered) { m_temporaryKeys = offered; }
    // Every how many audio messages an engine answers with a translated turn (10 by default).
    void setAnswerEvery(int messages) { m_answerEvery = std::max(1, messages); }

    // Every REST request received: {"path", "query", "key" (the credential header), "body"}.
    QJsonArray requests() const { return m_requests; }
    // Engine connections whose setup was accepted, and audio messages received on them.
    int acceptedSessions() const { return m_accepted; }
    int audioMessages() const { return m_audioMessages; }
    // Close codes of refused connections, oldest first.
    QList<int> refusals() const { return m_refusals; }

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    struct GeminiToken {
        int usesLeft = 0;
        QDateTime expires;
        QDateTime newSessionDeadline;
        QJsonObject setup;
    };

    QJsonObject mintGemini(const QHttpServerRequest& request, int* status);
    QJsonObject mintQwen(const QHttpServerRequest& request, int* status);
    void acceptEngines();
    void serveGemini(QWebSocket* socket);
    void serveQwen(QWebSocket* socket);
    void refuse(QWebSocket* socket, int code, const QString& reason);

    quint16 m_port = 0;
    bool m_temporaryKeys = true;
    int m_answerEvery = 10;
    QJsonArray m_requests;
    QHash<QString, GeminiToken> m_geminiTokens;
    QHash<QString, QDateTime> m_qwenTokens;
    int m_accepted = 0;
    int m_audioMessages = 0;
    QList<int> m_refusals;
};

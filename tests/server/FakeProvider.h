#pragma once

#include <QAbstractHttpServer>
#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>

#include <algorithm>
#include <memory>
#include <optional>

class QWebSocket;

// The engine providers' public interfaces as far as orvanta-server and the application use them, on
// loopback, each rule as the providers document it (the page is named where the rule is made):
// - Gemini: POST /v1alpha/auth_tokens with x-goog-api-key mints an ephemeral token {"name": "auth_tokens/…"}
//   bound to "uses", "expireTime", "newSessionExpireTime" and "bidiGenerateContentSetup"; the constrained
//   Live endpoint /ws/…v1alpha…BidiGenerateContentConstrained?access_token=NAME accepts it while uses are
//   left and before newSessionExpireTime, applies the token's locked setup whatever the client's setup
//   says, answers {"setupComplete": {}}, streams transcriptions and audio as the model family does, and
//   announces its end with a goAway about 60 s before the token expires.
// - DashScope: POST /api/v1/tokens?expire_in_seconds=N (bearer key, 1..1800) mints {"token": "st-…",
//   "expires_at": seconds}; /api-ws/v1/realtime?model=M takes a bearer temporary (unexpired) or long-term
//   key, says "session.created", checks the model's own "session.update" fields and answers
//   "session.updated"; audio before that is refused.
// - OpenAI: POST /v1/realtime/translations/client_secrets (bearer key) mints {"value": "ek_…",
//   "expires_at", "session"} for the session asked (its model required, expires_after.seconds 10..7200);
//   /v1/realtime/translations?model=M takes a bearer unexpired secret of that model or the key, greets with
//   "session.created", answers "session.update" with "session.updated", streams transcript and audio
//   deltas continuously and answers events it does not know with a recoverable "error".
// All end a session on the client's word (Qwen "session.finish" → "session.finished", Gemini
// "audioStreamEnd" → turnComplete, OpenAI "session.close" → "session.closed") after answering what they
// held; a connection closed without it loses that.
class FakeProvider final : public QAbstractHttpServer {
    Q_OBJECT
public:
    static constexpr auto kGeminiKey = "gemini-operator-key-123";
    static constexpr auto kQwenKey = "sk-qwen-operator-key-456";
    static constexpr auto kOpenAiKey = "sk-proj-openai-operator-key-789";

    explicit FakeProvider(QObject* parent = nullptr);
    ~FakeProvider() override;

    QUrl url() const;
    // Whether DashScope's token service exists (404 when not).
    void setTemporaryKeysOffered(bool offered) { m_temporaryKeys = offered; }
    // Every how many audio messages an engine answers with a translated turn (10 by default).
    void setAnswerEvery(int messages) { m_answerEvery = std::max(1, messages); }
    // The next Gemini setup is answered with a close (1007) and this reason, as a model that does not
    // take the setup's language is.
    void refuseNextSetup(const QString& reason) { m_refuseNextSetup = reason; }
    // OpenAI's mints are answered with this status as its API answers it (403: the country or region is
    // not served; 429: the rate limit is reached); nothing mints again.
    void refuseOpenAiMints(std::optional<int> status) { m_openAiRefusal = status; }

    // REST answers come this long after their request (a slow provider).
    void setAnswerDelayMs(int delayMs) { m_answerDelayMs = delayMs; }
    // Every REST request received: {"path", "query", "key" (the credential header), "body"}.
    QJsonArray requests() const { return m_requests; }
    // Engine connections whose setup was accepted, and audio messages received on them.
    int acceptedSessions() const { return m_accepted; }
    int audioMessages() const { return m_audioMessages; }
    // Sessions the client ended with the provider's finish, and ones closed while audio was unanswered.
    int finishedSessions() const { return m_finished; }
    int droppedOnClose() const { return m_droppedOnClose; }
    // Close codes of refused connections, oldest first.
    QList<int> refusals() const { return m_refusals; }
    // The setups Gemini connections ran with (the token's, whatever the client sent), oldest first.
    QList<QJsonObject> appliedSetups() const { return m_appliedSetups; }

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
    QJsonObject mintOpenAi(const QHttpServerRequest& request, int* status);
    void acceptEngines();
    void serveGemini(QWebSocket* socket);
    void serveQwen(QWebSocket* socket);
    void serveOpenAi(QWebSocket* socket);
    void refuse(QWebSocket* socket, int code, const QString& reason);
    void answerGemini(QWebSocket* socket, const QJsonObject& setup);
    void answerQwen(QWebSocket* socket, const QString& model);
    void answerOpenAi(QWebSocket* socket);
    // Counts one more audio message held on a connection; true when the engine answers it now.
    bool answersAudio(int& held);
    void countDropsOnClose(QWebSocket* socket, const std::shared_ptr<int>& held);

    quint16 m_port = 0;
    bool m_temporaryKeys = true;
    int m_answerEvery = 10;
    int m_answerDelayMs = 0;
    QJsonArray m_requests;
    QHash<QString, GeminiToken> m_geminiTokens;
    QHash<QString, QDateTime> m_qwenTokens;
    struct OpenAiSecret {
        QDateTime expires;
        QJsonObject session;
    };
    QHash<QString, OpenAiSecret> m_openAiSecrets;
    std::optional<int> m_openAiRefusal;
    int m_accepted = 0;
    int m_audioMessages = 0;
    int m_finished = 0;
    int m_droppedOnClose = 0;
    QList<int> m_refusals;
    QList<QJsonObject> m_appliedSetups;
    std::optional<QString> m_refuseNextSetup;
};

#pragma once

#include "common/Glossary.h"
#include "services/ApiError.h"
#include "services/MintedSession.h"
#include "services/VoiceConfig.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrl>
#include <QtGlobal>

#include <chrono>
#include <memory>
#include <optional>

class EmbeddedBackend;
class QNetworkAccessManager;

// The backend client: the backend's address, the embedded backend while own-key mode runs, and what the
// backend said it supports. Every call is one POST of a JSON object answered by a JSON object; failures are
// thrown as ApiError. Built once by the application and handed to its callers; main thread only (the calls
// share one QNetworkAccessManager), and it outlives every call it starts.
class Api {
public:
    Api();
    ~Api();
    Q_DISABLE_COPY_MOVE(Api)

    struct Profile {
        qint64 userID = 0;
        qint64 velkPoints = 0;
        std::optional<QString> email;
        // The time translated, from a backend that counts it instead of charging points (own key).
        struct Usage {
            qint64 secondsToday = 0;
            qint64 secondsThisMonth = 0;
            std::optional<qint64> monthlyLimitMinutes;
        };
        std::optional<Usage> usage;
    };

    // One lane's share of a heartbeat.
    struct LaneUsage {
        QString laneRef;
        QString engine;
        QString direction;

        friend bool operator==(const LaneUsage&, const LaneUsage&) = default;
    };

    // The backend's answer to a heartbeat.
    struct Heartbeat {
        qint64 vpCharged = 0;
        qint64 velkPoints = 0;
    };

    // The app API ("/api" on the backend) and the desktop API ("/desktop-api", or ORVANTA_DESKTOP_API).
    QUrl orvantaBase() const;
    QUrl desktopBase() const;
    // Points both APIs at a backend (the chosen server, or --backend-url). ORVANTA_DESKTOP_API still wins for
    // the desktop API.
    void setBackendUrl(const QUrl& backend);
    // https anywhere; plain http only to this computer, so a bearer token never crosses a network in clear.
    static bool isPermittedUrl(const QUrl& url);

    // Set by config(), read by the usage outbox.
    bool supportsHeartbeatReceipts() const { return m_receiptsSupported; }
    void setSupportsHeartbeatReceipts(bool supported) { m_receiptsSupported = supported; }

    // Shortens every call's idle time-out to at most `limit` (diagnostics and tests); zero removes the cap.
    void setTimeoutCap(std::chrono::milliseconds limit);

    // The calls take their arguments by reference and copy them before the first suspension, so the
    // caller's values may end at once.
    QCoro::Task<> sendCode(const QString& email);
    QCoro::Task<QString> login(const QString& email, const QString& code);
    // Never throws: signing out locally does not wait for the backend's verdict.
    QCoro::Task<> logout(const QString& token);
    QCoro::Task<Profile> profile(const QString& token);
    QCoro::Task<VoiceConfig> config();
    QCoro::Task<MintedSession> createSession(const QString& token, const QString& engine,
                                             const QString& sourceLang, const QString& targetLang,
                                             const QString& direction,
                                             const QList<Glossary::Term>& glossary = {});
    // "session/heartbeat/receipt" with a report id, else "session/heartbeat".
    QCoro::Task<Heartbeat> heartbeat(const QString& token, const QString& sessionRef, qint64 seconds,
                                     const QList<LaneUsage>& lanes, const std::optional<QString>& reportID);

    // The embedded backend's token for this run while own-key mode runs, else nothing. It is never stored:
    // the server way's token stays in the keyring for when the user switches back.
    std::optional<QString> runToken() const;

    // The error code of a non-success answer: the body's "error" text, else the first word of the body,
    // else "http_<status>".
    static QString errorCode(int status, const QByteArray& body);

private:
    friend class OwnKeyMode;
    // Hands every call to `backend` in-process instead of the network while set (own-key mode, its one
    // owner); nullptr returns to the backend address. A call still out keeps the backend it started with.
    void setEmbedded(std::shared_ptr<EmbeddedBackend> backend);

    struct Request {
        QUrl url;
        QJsonObject body;
        QString token;
        int timeoutSeconds = 20;
    };
    struct SessionRequest {
        Request request;
        QString engine;
        QString sourceLang;
        QString targetLang;
        QString direction;
    };

    // Coroutines get their arguments as named values moved in: GCC 12 destroys a temporary passed by value
    // to a coroutine twice.
    QCoro::Task<QJsonObject> post(Request request);
    QCoro::Task<> sendCodeTask(Request request);
    QCoro::Task<QString> loginTask(Request request);
    QCoro::Task<> logoutTask(Request request);
    QCoro::Task<Profile> profileTask(Request request);
    QCoro::Task<VoiceConfig> configTask(Request request);
    QCoro::Task<MintedSession> createSessionTask(SessionRequest session);
    QCoro::Task<Heartbeat> heartbeatTask(Request request);
    static QUrl join(const QUrl& base, const QString& path);
    QNetworkAccessManager& manager();

    struct Bases {
        QUrl orvanta;
        QUrl desktop;
    };
    static Bases basesFor(const QUrl& backend);
    Bases currentBases() const;

    std::optional<Bases> m_bases;
    // Shared with the calls still out to it.
    std::shared_ptr<EmbeddedBackend> m_embedded;
    bool m_receiptsSupported = false;
    qint64 m_timeoutCapMs = 0;
    std::unique_ptr<QNetworkAccessManager> m_manager;
};

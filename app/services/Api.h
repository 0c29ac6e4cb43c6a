#pragma once

#include "services/ApiError.h"
#include "translation/MintedSession.h"
#include "translation/VoiceConfig.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>

// The backend client. Every call is one POST of a JSON object answered by a JSON object; failures are
// thrown as ApiError. Calls run on the main thread (they share one QNetworkAccessManager).
class Api {
public:
    struct Profile {
        qint64 userID = 0;
        qint64 velkPoints = 0;
        std::optional<QString> email;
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
    static QUrl orvantaBase();
    static QUrl desktopBase();
    // Points both APIs at another backend (--backend-url). ORVANTA_DESKTOP_API still wins for the desktop
    // API.
    static void setBackendUrl(const QUrl& backend);
    // https anywhere; plain http only to this computer, so a bearer token never crosses a network in clear.
    static bool isPermittedUrl(const QUrl& url);

    // Set by config(), read by the usage outbox.
    static bool supportsHeartbeatReceipts();
    static void setSupportsHeartbeatReceipts(bool supported);

    // Shortens every call's idle time-out to at most `limit` (diagnostics and tests); zero removes the cap.
    static void setTimeoutCap(std::chrono::milliseconds limit);

    static QCoro::Task<> sendCode(QString email);
    static QCoro::Task<QString> login(QString email, QString code);
    // Never throws: signing out locally does not wait for the backend's verdict.
    static QCoro::Task<> logout(QString token);
    static QCoro::Task<Profile> profile(QString token);
    static QCoro::Task<VoiceConfig> config();
    static QCoro::Task<MintedSession> createSession(QString token, QString engine, QString sourceLang,
                                                    QString targetLang, QString direction);
    // "session/heartbeat/receipt" with a report id, else "session/heartbeat".
    static QCoro::Task<Heartbeat> heartbeat(QString token, QString sessionRef, qint64 seconds,
                                            QList<LaneUsage> lanes, std::optional<QString> reportID);

    // The error code of a non-success answer: the body's "error" text, else the first word of the body,
    // else "http_<status>".
    static QString errorCode(int status, const QByteArray& body);

private:
    static QCoro::Task<QJsonObject> post(QUrl url, QJsonObject body, QString token, int timeoutSeconds);
    static QUrl join(const QUrl& base, const QString& path);
};

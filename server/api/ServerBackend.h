#pragma once

#include "ApiReply.h"
#include "config/ServerConfig.h"
#include "mail/CodeMailer.h"
#include "storage/AccountStore.h"

#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>

#include <functional>

// The app API ("/api/…") and the desktop API ("/desktop-api/…") the application speaks: sign-in by e-mail
// code, profile, catalogue, minting of engine connections from the operator's provider keys, and charging of
// usage heartbeats (receipts charged once). Answers arrive through `done`, at once or after a provider or
// the mail server answered.
class ServerBackend final : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(const ApiReply&)>;

    ServerBackend(const ServerConfig& config, AccountStore& store, CodeMailer& mailer,
                  QObject* parent = nullptr);

    // `path` is the request's whole path, `bearer` the Authorization bearer token (empty without one),
    // `client` the caller's address (for rate limits).
    void handle(const QString& path, const QJsonObject& body, const QString& bearer, const QString& client,
                Done done);

    static constexpr qint64 kMaxHeartbeatSeconds = 600;

private:
    void sendCode(const QJsonObject& body, const QString& client, Done done);
    ApiReply login(const QJsonObject& body);
    ApiReply logout(const QString& bearer);
    ApiReply profile(const QString& bearer);
    ApiReply config() const;
    void createSession(const QJsonObject& body, const QString& bearer, Done done);
    ApiReply heartbeat(const QJsonObject& body, const QString& bearer, bool withReceipt);

    const ServerConfig& m_config;
    AccountStore& m_store;
    CodeMailer& m_mailer;
    QNetworkAccessManager m_network;
};

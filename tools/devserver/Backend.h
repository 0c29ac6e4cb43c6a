#pragma once

#include "AccountBook.h"
#include "ApiReply.h"
#include "EngineGrants.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

// The app API ("/api/…") and the desktop API ("/desktop-api/…") of the development backend: sign-in by
// e-mail code, profile, catalogue, minting of engine credentials and charging of usage heartbeats.
class Backend {
public:
    struct Options {
        qint64 startingBalance = 1000;
        // Every code is this one when set (codes are still printed).
        QString fixedCode;
        qint64 sessionLifetimeSeconds = 600;
        QString statePath;
        bool heartbeatReceipts = true;
    };

    explicit Backend(Options options);

    bool load(QString* error);
    // Where engine URLs point (the server's own address).
    void setEngineHost(const QString& host, quint16 port) {
        m_host = host;
        m_port = port;
    }

    // Answers one API request; `path` is the full request path, `bearer` the token of the Authorization
    // header (empty when there is none).
    ApiReply handle(const QString& path, const QJsonObject& body, const QString& bearer);

    EngineGrants& grants() { return m_grants; }
    // The backend's clock: real time plus what the test control moved it forward.
    QDateTime now() const;

    void advanceClock(qint64 seconds) { m_clockOffsetSeconds += seconds; }
    void setHeartbeatReceipts(bool on) { m_options.heartbeatReceipts = on; }
    // Sets an account's balance (creating the account) or revokes its tokens.
    ApiReply controlAccount(const QJsonObject& body);

    static constexpr qint64 kUnitSeconds = 3;

private:
    struct Lane {
        QString key;
        qint64 tenthsPerUnit;
        qint64 normalTenthsPerUnit;
        QStringList languages;
        QString model;
    };

    ApiReply sendCode(const QJsonObject& body);
    ApiReply login(const QJsonObject& body);
    ApiReply logout(const QString& bearer);
    ApiReply profile(const QString& bearer);
    ApiReply config() const;
    ApiReply createSession(const QJsonObject& body, const QString& bearer);
    ApiReply heartbeat(const QJsonObject& body, const QString& bearer, bool withReceipt);
    const Lane* lane(const QString& key) const;

    Options m_options;
    AccountBook m_accounts;
    EngineGrants m_grants;
    QList<Lane> m_lanes;
    QString m_host;
    quint16 m_port = 0;
    qint64 m_clockOffsetSeconds = 0;
};

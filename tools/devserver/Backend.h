#pragma once

#include "backend/BackendApi.h"
#include "common/ApiReply.h"
#include "devserver/AccountBook.h"
#include "devserver/ConsoleCodes.h"
#include "devserver/EngineGrants.h"
#include "devserver/SimulatorMinter.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

// The development backend: the backend core over an in-memory account book, the engine simulator's grants
// and codes printed on the console, with a clock tests can move forward. One thread.
class Backend {
public:
    struct Options {
        qint64 startingBalance = 1000;
        // Every code is this one when set (codes are still printed).
        QString fixedCode;
        qint64 sessionLifetimeSeconds = 600;
        QString statePath;
        bool heartbeatReceipts = true;
        // The models the lanes announce; the simulator speaks each model's events.
        QString geminiModel = QStringLiteral("gemini-live-sim");
        QString qwenModel = QStringLiteral("qwen3-livetranslate-flash-realtime");
    };

    explicit Backend(const Options& options);

    bool load(QString* error) { return m_accounts.load(error); }
    // Where engine URLs point (the server's own address).
    void setEngineHost(const QString& host, quint16 port) { m_minter.setEngineHost(host, port); }

    // The backend core and its store, for the request handling the server shares; they answer at once.
    BackendApi& api() { return m_api; }
    AccountStore& store() { return m_accounts; }

    EngineGrants& grants() { return m_grants; }
    // The backend's clock: real time plus what the test control moved it forward.
    QDateTime now() const;

    void advanceClock(qint64 seconds) { m_clockOffsetSeconds += seconds; }
    void setHeartbeatReceipts(bool on) { m_api.setHeartbeatReceipts(on); }
    // Sets an account's balance (creating the account), revokes its tokens or issues one.
    ApiReply controlAccount(const QJsonObject& body);

    static constexpr qint64 kUnitSeconds = 3;

private:
    const qint64 m_startingBalance;
    qint64 m_clockOffsetSeconds = 0;
    AccountBook m_accounts;
    EngineGrants m_grants;
    SimulatorMinter m_minter;
    ConsoleCodes m_codes;
    BackendApi m_api;
};

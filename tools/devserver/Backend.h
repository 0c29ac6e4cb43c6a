#pragma once

#include "AccountBook.h"
#include "ApiReply.h"
#include "BackendApi.h"
#include "ConsoleCodes.h"
#include "EngineGrants.h"
#include "SimulatorMinter.h"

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

    // Answers one API request (at once); `path` is the full request path, `bearer` the token of the
    // Authorization header (empty when there is none).
    void handle(const QString& path, const QJsonObject& body, const QString& bearer,
                const BackendApi::Done& done);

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

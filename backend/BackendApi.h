#pragma once

#include "backend/AccountStore.h"
#include "backend/Catalogue.h"
#include "backend/CodeSender.h"
#include "backend/EngineMinter.h"
#include "backend/MintGate.h"
#include "common/ApiReply.h"

#include <QJsonObject>
#include <QString>

#include <atomic>
#include <functional>
#include <variant>

// The app API ("/api/…") and the desktop API ("/desktop-api/…") the application speaks: sign-in by e-mail
// code, profile, catalogue, minting of engine connections and charging of usage heartbeats (priced by the
// lane the backend minted, receipts charged once). It holds no state of its own beyond its settings and the
// count of mints in flight per account (MintGate, thread-safe): handle() may run on several threads at once
// when the store, minter and sender allow it.
class BackendApi {
public:
    struct Policy {
        // Whether an unknown address may sign in (and get an account with `startingBalance`).
        bool openSignUp = false;
        qint64 startingBalance = 0;
        // Every code is this one when set (the development backend's fixed code).
        QString fixedCode;
        // An access token unused this long is gone.
        qint64 tokenLifetimeSeconds = 90 * 24 * 3600;
        // Engine connections one account may have minted within an hour (failed provider calls count).
        qint64 mintsPerHour = 120;
        // Each minted lane holds this many seconds of its price against the balance until heartbeats
        // settle it or it expires: an account holds no more engine time than its balance covers.
        qint64 holdSeconds = 60;
        qint64 maxHeartbeatSeconds = 600;
        bool heartbeatReceipts = true;
        // The error a spent balance answers (402): the embedded backend's balance is a monthly time limit.
        QString exhaustedError = QStringLiteral("points_not_enough");
    };
    struct Call {
        QString path; // the request's whole path
        QJsonObject body;
        QString bearer; // empty without one
        QString client; // the caller's address, for rate limits
    };
    using Done = std::function<void(const ApiReply&)>;
    using Clock = std::function<qint64()>; // milliseconds since 1970
    using Log = std::function<void(const QString&)>;

    BackendApi(Catalogue catalogue, Policy policy, AccountStore& store, EngineMinter& minter,
               CodeSender& codes, Clock clock, Log log);

    // Answers through `done`, at once or when the minter answered (on the minter's thread).
    void handle(const Call& call, const Done& done);
    // Whether the request's path is one of the API's (else the caller answers 404).
    static bool isApiPath(const QString& path);

    void setHeartbeatReceipts(bool on) { m_heartbeatReceipts = on; }

private:
    ApiReply sendCode(const Call& call);
    ApiReply login(const Call& call);
    ApiReply logout(const Call& call);
    ApiReply profile(const Call& call);
    ApiReply config() const;
    void createSession(const Call& call, const Done& done);
    ApiReply heartbeat(const Call& call, bool withReceipt);
    // The bearer's account, or the reply that refuses the call.
    std::variant<AccountStore::Account, ApiReply> signedIn(const Call& call);
    ApiReply storageFailed() const;
    qint64 nowSeconds() const { return m_clock() / 1000; }

    const Catalogue m_catalogue;
    const Policy m_policy;
    AccountStore& m_store;
    EngineMinter& m_minter;
    CodeSender& m_codes;
    const Clock m_clock;
    const Log m_log;
    std::atomic<bool> m_heartbeatReceipts;
    MintGate m_mintGate;
};

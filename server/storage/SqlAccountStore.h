#pragma once

#include "backend/AccountStore.h"
#include "server/storage/ThreadDatabases.h"

#include <QString>

#include <functional>

// The account store in SQL (SQLite or PostgreSQL), shared by every server process on the database: what must
// happen once (a receipt's charge) is decided by the database's constraints and transactions. Codes and
// tokens are kept only as hashes. Thread-safe: each thread works on its own connection, and a failed
// statement makes the call fail (never read as "not there"); the connection is checked and reopened before
// the thread's next call.
class SqlAccountStore final : public AccountStore {
public:
    explicit SqlAccountStore(ThreadDatabases& databases)
        : m_databases(databases) {}

    IssuedCode issueCode(const QString& email, const QString& client, const QString& code,
                         qint64 now) override;
    CodeCheck checkCode(const QString& email, const QString& client, const QString& code,
                        qint64 now) override;
    Lookup accountForEmail(const QString& email) override;
    Lookup accountForSignIn(const QString& email, qint64 startingBalance, qint64 now) override;
    bool addToken(const QString& token, qint64 accountId, qint64 now) override;
    Lookup accountForToken(const QString& token, qint64 lifetimeSeconds, qint64 now) override;
    bool revokeToken(const QString& token) override;
    Change revokeTokens(const QString& email) override;
    Reservation reserveGrant(const GrantOrder& order, qint64 now) override;
    bool confirmGrant(const QString& ref, const QString& laneRef, qint64 expiresAt) override;
    bool releaseGrant(const QString& ref, bool counted) override;
    bool settleGrant(qint64 accountId, const QString& laneRef, qint64 tenthsTimesSeconds) override;
    Grant grantedEngine(qint64 accountId, const QString& laneRef) override;
    Charge charge(qint64 accountId, const QString& reportId, qint64 tenthsTimesSeconds, qint64 unitSeconds,
                  qint64 now) override;
    Change putAccount(const QString& email, qint64 balance, bool overwrite, qint64 now) override;
    Change setBalance(const QString& email, qint64 balance) override;
    Change disable(const QString& email) override;
    bool healthy() override;
    QString lastError() const override;

    // A token unused this long is renewed on use; a younger one is not written again.
    static constexpr qint64 kRenewAfterSeconds = 3600;
    // How long a client that signed in to an account stays exempt from the address's code limit.
    static constexpr qint64 kKnownClientSeconds = 90 * 24 * 3600;
    // Old lanes deleted by each booking at most.
    static constexpr int kLanesPurgedPerBooking = 20;

private:
    // Runs `work` on the thread's connection; false when there is none or `work` fails.
    bool with(const std::function<bool(Database&)>& work);
    Lookup readAccount(const QString& where, const QVariantList& values);

    ThreadDatabases& m_databases;
};

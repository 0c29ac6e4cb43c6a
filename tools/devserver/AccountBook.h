#pragma once

#include "backend/AccountStore.h"

#include <QByteArray>
#include <QHash>
#include <QString>

// The development backend's account store, in memory and in the optional state file: accounts, balances,
// tokens (only as SHA-256 hashes), minted lanes and the receipts already charged. Sign-in codes live in
// memory only. Not thread-safe: the development backend answers on one thread.
class AccountBook final : public AccountStore {
public:
    explicit AccountBook(QString statePath);

    // Loads the state file when one is configured; a missing file is an empty book. False on a broken file.
    bool load(QString* error);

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
    bool healthy() override { return true; }
    QString lastError() const override { return {}; }

private:
    struct Entry {
        Account account;
        // Usage not yet charged, in tenths of a VP times the unit length (so no rounding is ever lost).
        qint64 owedScaled = 0;
        // Token hash -> when it was last used.
        QHash<QByteArray, qint64> tokens;
        // Report id -> points charged for it.
        QHash<QString, qint64> receipts;
    };
    struct PendingCode {
        QString code;
        qint64 sentAt = 0;
        int wrongAttempts = 0;
    };
    struct LaneGrant {
        qint64 accountId = 0;
        QString engine;
        qint64 createdAt = 0;
        // Kept for this run only: a lane read from the state file holds nothing.
        qint64 expiresAt = 0;
        qint64 holdScaled = 0;
        qint64 usedScaled = 0;
    };

    static QByteArray hashToken(const QString& token);
    Entry* entryFor(qint64 accountId);
    Entry* entryForToken(const QByteArray& hash);
    // Writes the state file when one is configured.
    void save() const;

    QString m_statePath;
    qint64 m_nextUserId = 1001;
    QHash<QString, Entry> m_accounts;                    // by normalised e-mail
    QHash<QString, QHash<QString, PendingCode>> m_codes; // e-mail -> client -> code
    QHash<QString, LaneGrant> m_grants;
    qint64 m_bookings = 0;
};

#pragma once

#include "Database.h"

#include <QList>
#include <QString>

#include <optional>

// Accounts, sign-in codes, access tokens, minted lanes and charged receipts, kept in the Database. Codes and
// tokens are stored only as hashes. Every call takes the current time (seconds since 1970) from the caller.
class AccountStore {
public:
    struct Account {
        qint64 id = 0;
        QString email;
        qint64 balance = 0;
    };

    enum class CodeIssue { issued, tooSoon, tooMany, unknownAccount, failed };
    struct IssuedCode {
        CodeIssue result = CodeIssue::failed;
        QString code; // only when issued
    };
    enum class CodeCheck { accepted, invalid, expired, attemptsExceeded, failed };

    enum class Outcome { charged, alreadyCharged, notEnough, failed };
    struct Charge {
        Outcome outcome = Outcome::failed;
        qint64 vpCharged = 0;
        qint64 balance = 0;
    };

    enum class Change { done, exists, missing, failed };

    static constexpr qint64 kCodeLifetimeSeconds = 10 * 60;
    static constexpr qint64 kResendPauseSeconds = 60;
    static constexpr int kCodesPerAddressPerHour = 5;
    static constexpr int kCodesPerClientPerHour = 30;
    static constexpr int kMaxWrongAttempts = 5;

    explicit AccountStore(Database& database)
        : m_database(database) {}

    // A fresh six-digit code for `email` asked for by `client` (an address), within the rate limits. An
    // unknown address gets no code unless sign-up is open.
    IssuedCode issueCode(const QString& email, const QString& client, bool openSignUp, qint64 now);
    CodeCheck checkCode(const QString& email, const QString& code, qint64 now);
    // The account of `email`, created with `startingBalance` when missing.
    std::optional<Account> accountForSignIn(const QString& email, qint64 startingBalance, qint64 now);

    // A new bearer token for the account; only its hash is kept.
    std::optional<QString> issueToken(qint64 accountId, qint64 now);
    std::optional<Account> accountForToken(const QString& token);
    bool revokeToken(const QString& token);

    bool recordGrant(const QString& laneRef, qint64 accountId, const QString& engine,
                     const QString& direction, qint64 now, qint64 expiresAt);
    // The engine a lane reference of this account was minted for.
    std::optional<QString> grantedEngine(qint64 accountId, const QString& laneRef);

    // Charges `tenthsTimesSeconds` (sum over lanes of price × seconds) against the balance in whole points,
    // carrying the remainder. With a report id the charge happens at most once: a repeated id answers what
    // the first charge did.
    Charge charge(qint64 accountId, const QString& reportId, qint64 tenthsTimesSeconds, qint64 unitSeconds,
                  qint64 now);

    Change addAccount(const QString& email, qint64 balance, qint64 now);
    Change setBalance(const QString& email, qint64 balance);
    std::optional<Account> accountForEmail(const QString& email);

    QString lastError() const { return m_database.lastError(); }

private:
    std::optional<Account> readAccount(const QString& where, const QVariantList& values);

    Database& m_database;
};

#pragma once

#include <QString>

#include <optional>

// Where the backend keeps accounts, sign-in codes, access tokens, minted lanes and charged receipts. Every
// call takes the current time (seconds since 1970) from the caller and says apart "not there" from "the store
// failed": a failure must never read as a missing account. Addresses arrive normalised. An implementation
// states which threads may call it.
class AccountStore {
public:
    struct Account {
        qint64 id = 0;
        QString email;
        qint64 balance = 0;
        // Keeps its data but can no longer sign in or use its tokens.
        bool disabled = false;
    };
    enum class Found { yes, no, failed };
    struct Lookup {
        Found found = Found::failed;
        Account account;
    };

    enum class CodeIssue { issued, tooSoon, tooMany, failed };
    struct IssuedCode {
        CodeIssue result = CodeIssue::failed;
        // Whether the address has an account (only when issued).
        bool known = false;
    };
    enum class CodeCheck { accepted, invalid, expired, attemptsExceeded, failed };

    enum class Outcome { charged, alreadyCharged, notEnough, failed };
    struct Charge {
        Outcome outcome = Outcome::failed;
        qint64 vpCharged = 0;
        qint64 balance = 0;
    };

    struct Grant {
        Found found = Found::failed;
        QString engine;
    };

    enum class Change { done, exists, missing, failed };

    static constexpr qint64 kCodeLifetimeSeconds = 10 * 60;
    // Per address and client: a stranger's requests never hold back the user's own.
    static constexpr qint64 kResendPauseSeconds = 60;
    static constexpr int kCodesPerAddressAndClientPerHour = 5;
    static constexpr int kCodesPerClientPerHour = 30;
    // Wrong tries per client and address, and per code: a stranger burns only their own tries.
    static constexpr int kMaxWrongAttempts = 5;

    virtual ~AccountStore() = default;

    // Keeps `code` for `email`, asked for by `client` (an address), within the rate limits. Keeps it whether
    // or not the address has an account, so both cost the same.
    virtual IssuedCode issueCode(const QString& email, const QString& client, const QString& code,
                                 qint64 now) = 0;
    virtual CodeCheck checkCode(const QString& email, const QString& client, const QString& code,
                                qint64 now) = 0;

    virtual Lookup accountForEmail(const QString& email) = 0;
    // The account of `email` (disabled ones too), created with `startingBalance` when missing.
    virtual Lookup accountForSignIn(const QString& email, qint64 startingBalance, qint64 now) = 0;
    // Keeps `token` (only its hash) for the account.
    virtual bool addToken(const QString& token, qint64 accountId, qint64 now) = 0;
    // The account of a token used within the last `lifetimeSeconds`; using it renews it. Expired tokens,
    // tokens of disabled accounts and unknown ones are "no".
    virtual Lookup accountForToken(const QString& token, qint64 lifetimeSeconds, qint64 now) = 0;
    virtual bool revokeToken(const QString& token) = 0;
    virtual Change revokeTokens(const QString& email) = 0;

    virtual bool recordGrant(const QString& laneRef, qint64 accountId, const QString& engine,
                             const QString& direction, qint64 now, qint64 expiresAt) = 0;
    // The engine a lane reference of this account was minted for ("no" for another account's).
    virtual Grant grantedEngine(qint64 accountId, const QString& laneRef) = 0;
    // Lanes minted for the account since `since`; -1 when the store failed.
    virtual qint64 grantsSince(qint64 accountId, qint64 since) = 0;

    // Charges `tenthsTimesSeconds` (sum over lanes of price × seconds) against the balance in whole points,
    // carrying the remainder. With a report id the charge happens at most once: a repeated id answers what
    // the first charge did. All or nothing.
    virtual Charge charge(qint64 accountId, const QString& reportId, qint64 tenthsTimesSeconds,
                          qint64 unitSeconds, qint64 now) = 0;

    // Creates the account when missing (`exists` otherwise; with `overwrite`, sets the balance of either).
    virtual Change putAccount(const QString& email, qint64 balance, bool overwrite, qint64 now) = 0;
    virtual Change setBalance(const QString& email, qint64 balance) = 0;
    // Disables the account and revokes its tokens.
    virtual Change disable(const QString& email) = 0;

    // Whether the store answers now (for the health check).
    virtual bool healthy() = 0;
    // Why the last call failed, for the operator's log.
    virtual QString lastError() const = 0;
};

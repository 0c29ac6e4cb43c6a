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
        // When refused: seconds until the same client may ask again.
        qint64 retryAfter = 0;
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

    // A minted lane's booking: reserved before the provider is asked, so the hourly limit and the holds
    // stay exact however many mints run at once.
    struct GrantOrder {
        qint64 accountId = 0;
        QString engine;
        QString direction;
        qint64 mintsPerHour = 0;
        // What the lane holds against the balance until heartbeats settle it, in tenths of a VP times
        // seconds; `scale` (the unit in seconds × 10) turns it into points.
        qint64 holdScaled = 0;
        qint64 scale = 30;
        qint64 expiresAt = 0;
    };
    enum class Reserve { reserved, tooMany, notEnough, failed };
    struct Reservation {
        Reserve result = Reserve::failed;
        QString ref; // names the booking until the lane has its own reference
    };

    // A code is tried only from the client (address) that asked for it, so the odds of a guess per account
    // and day are at most (attacker's clients) x kCodesPerAddressAndClientPerDay x kMaxWrongAttempts over
    // 10^kCodeDigits: 10,000 clients give 3 x 10^5 tries against 10^12 codes, 3 x 10^-7.
    static constexpr int kCodeDigits = 12;
    static constexpr qint64 kCodeLifetimeSeconds = 10 * 60;
    static constexpr qint64 kResendPauseSeconds = 60;
    static constexpr int kCodesPerAddressAndClientPerHour = 5;
    static constexpr int kCodesPerAddressAndClientPerDay = 10;
    static constexpr int kCodesPerClientPerHour = 30;
    // Bounds the mail an address gets: a client's first code of the hour is always issued; a further one
    // only while the address had fewer codes than this within the hour, or when the client signed in to the
    // account before. Nobody else's requests can refuse a client its first code.
    static constexpr int kCodesPerAddressPerHour = 6;
    // Wrong tries at a code before it is burned.
    static constexpr int kMaxWrongAttempts = 3;
    // A minted lane is remembered this long after it expired, so late receipts still find their price.
    static constexpr qint64 kLaneMemorySeconds = 7 * 24 * 3600;

    virtual ~AccountStore() = default;

    // Keeps `code` for `email`, asked for by `client` (an address), within the rate limits; it replaces the
    // client's earlier code. Keeps it whether or not the address has an account, so both cost the same.
    // Expired codes and old requests are purged.
    virtual IssuedCode issueCode(const QString& email, const QString& client, const QString& code,
                                 qint64 now) = 0;
    // A client's guess is compared with the code it asked for, never with another client's: nobody else's
    // guesses can burn it or hold it back. One hash per attempt whatever the rows.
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

    // Books a lane for `order` when the account minted fewer than `mintsPerHour` lanes within the hour
    // (failed ones count) and its balance covers the holds of its live lanes plus this one. Lanes expired
    // more than kLaneMemorySeconds ago are purged, a few at a time.
    virtual Reservation reserveGrant(const GrantOrder& order, qint64 now) = 0;
    // The provider minted the booking: it becomes the lane `laneRef`, live until `expiresAt`.
    virtual bool confirmGrant(const QString& ref, const QString& laneRef, qint64 expiresAt) = 0;
    // Nothing was handed out: the hold ends; with `counted` the booking still counts against the hour
    // (the provider was asked).
    virtual bool releaseGrant(const QString& ref, bool counted) = 0;
    // Heartbeats charged `tenthsTimesSeconds` for the lane: that much of its hold is settled.
    virtual bool settleGrant(qint64 accountId, const QString& laneRef, qint64 tenthsTimesSeconds) = 0;
    // The engine a lane reference of this account was minted for ("no" for another account's).
    virtual Grant grantedEngine(qint64 accountId, const QString& laneRef) = 0;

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

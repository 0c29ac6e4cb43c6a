#pragma once

#include "backend/AccountStore.h"

#include <QDate>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QStringList>

#include <optional>

// The embedded backend's store for its one person. The time translated per day, the monthly limit and the
// charged report ids (so a heartbeat sent again after a restart counts once) are kept in one JSON file
// (0600, in a 0700 folder); access tokens and minted lanes live in memory for this run. Time is counted per
// lane: two-way translation counts both directions, as the provider bills them. A charge is refused once the
// month's time reached the limit. Main thread only.
class OwnKeyStore final : public AccountStore {
public:
    static constexpr qint64 kAccountId = 1;
    // The balance reported without a limit: far more seconds than a month has.
    static constexpr qint64 kUnlimitedSeconds = 1'000'000'000;
    // Report ids remembered; the outbox retries within far fewer.
    static constexpr qsizetype kRememberedReports = 2000;

    // Reads `path` when it exists; a file that cannot be read leaves the store failing every call.
    explicit OwnKeyStore(QString path);

    bool usable() const { return m_usable; }
    qint64 secondsOn(QDate day) const { return m_secondsByDay.value(day, 0); }
    qint64 secondsInMonth(QDate day) const;
    std::optional<qint64> monthlyLimitMinutes() const { return m_limitMinutes; }
    // Nothing or a positive number of minutes; false when it could not be saved.
    bool setMonthlyLimitMinutes(std::optional<qint64> minutes);
    // Seconds left this month (kUnlimitedSeconds without a limit).
    qint64 secondsLeft(QDate day) const;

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
    bool healthy() override { return m_usable; }
    QString lastError() const override { return m_lastError; }

    static QDate dayOf(qint64 secondsSinceEpoch);

private:
    Account account(qint64 now) const;
    bool save();

    const QString m_path;
    bool m_usable = true;
    QString m_lastError;
    QMap<QDate, qint64> m_secondsByDay;
    std::optional<qint64> m_limitMinutes;
    QStringList m_reports;
    QSet<QString> m_tokens;
    QHash<QString, QString> m_grants;
    QHash<QString, QString> m_bookings; // booking -> engine, while its mint runs
    qint64 m_bookingCount = 0;
    QList<qint64> m_grantTimes;
};

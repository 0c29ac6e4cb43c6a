#include "services/OwnKeyStore.h"

#include "common/JsonRead.h"
#include "services/DurableFile.h"
#include "support/Paths.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
// A year of days is plenty for "today" and "this month".
constexpr qsizetype kKeptDays = 400;
} // namespace

OwnKeyStore::OwnKeyStore(QString path)
    : m_path(std::move(path)) {
    QFile file(m_path);
    if (!file.exists())
        return;
    const std::optional<QJsonObject> root =
        file.open(QIODevice::ReadOnly) ? JsonRead::parseObject(file.readAll()) : std::nullopt;
    if (!root) {
        // Never overwrite what cannot be read: the time already counted would be lost.
        m_usable = false;
        m_lastError = u"cannot read "_s + m_path;
        return;
    }
    const QJsonObject days = JsonRead::object(*root, u"seconds_by_day").value_or(QJsonObject{});
    for (auto it = days.begin(); it != days.end(); ++it) {
        const QDate day = QDate::fromString(it.key(), Qt::ISODate);
        if (day.isValid() && it.value().isDouble())
            m_secondsByDay.insert(day, std::max<qint64>(0, it.value().toInteger()));
    }
    if (const std::optional<qint64> limit = JsonRead::integer(*root, u"monthly_limit_minutes");
        limit && *limit > 0)
        m_limitMinutes = limit;
    m_reports = JsonRead::stringArray(*root, u"reports").value_or(QStringList{});
}

QDate OwnKeyStore::dayOf(qint64 secondsSinceEpoch) {
    return QDateTime::fromSecsSinceEpoch(secondsSinceEpoch).date();
}

qint64 OwnKeyStore::secondsInMonth(QDate day) const {
    qint64 total = 0;
    for (auto it = m_secondsByDay.lowerBound(QDate(day.year(), day.month(), 1));
         it != m_secondsByDay.end() && it.key().month() == day.month() && it.key().year() == day.year(); ++it)
        total += it.value();
    return total;
}

qint64 OwnKeyStore::secondsLeft(QDate day) const {
    if (!m_limitMinutes)
        return kUnlimitedSeconds;
    return std::max<qint64>(0, *m_limitMinutes * 60 - secondsInMonth(day));
}

bool OwnKeyStore::setMonthlyLimitMinutes(std::optional<qint64> minutes) {
    if (minutes && *minutes <= 0)
        minutes.reset();
    const std::optional<qint64> before = m_limitMinutes;
    m_limitMinutes = minutes;
    if (save())
        return true;
    m_limitMinutes = before;
    return false;
}

bool OwnKeyStore::save() {
    if (!m_usable)
        return false;
    while (m_secondsByDay.size() > kKeptDays)
        m_secondsByDay.erase(m_secondsByDay.begin());
    if (m_reports.size() > kRememberedReports)
        m_reports.remove(0, m_reports.size() - kRememberedReports);
    QJsonObject days;
    for (auto it = m_secondsByDay.begin(); it != m_secondsByDay.end(); ++it)
        days.insert(it.key().toString(Qt::ISODate), it.value());
    QJsonObject root{{u"seconds_by_day"_s, days}, {u"reports"_s, QJsonArray::fromStringList(m_reports)}};
    if (m_limitMinutes)
        root.insert(u"monthly_limit_minutes"_s, *m_limitMinutes);
    QString error;
    if (!Paths::makePrivateFolder(QFileInfo(m_path).absolutePath(), &error) ||
        !DurableFile::replace(m_path, QJsonDocument(root).toJson(QJsonDocument::Compact), &error)) {
        m_lastError = error;
        return false;
    }
    return true;
}

AccountStore::Account OwnKeyStore::account(qint64 now) const {
    return Account{kAccountId, {}, secondsLeft(dayOf(now)), false};
}

// No e-mail codes: the application signs its one person in itself.
AccountStore::IssuedCode OwnKeyStore::issueCode(const QString&, const QString&, const QString&, qint64) {
    return {CodeIssue::failed, false};
}

AccountStore::CodeCheck OwnKeyStore::checkCode(const QString&, const QString&, const QString&, qint64) {
    return CodeCheck::invalid;
}

AccountStore::Lookup OwnKeyStore::accountForEmail(const QString&) {
    return {Found::no, {}};
}

AccountStore::Lookup OwnKeyStore::accountForSignIn(const QString&, qint64, qint64) {
    return {Found::no, {}};
}

bool OwnKeyStore::addToken(const QString& token, qint64 accountId, qint64) {
    if (accountId != kAccountId)
        return false;
    m_tokens.insert(token);
    return true;
}

AccountStore::Lookup OwnKeyStore::accountForToken(const QString& token, qint64, qint64 now) {
    if (!m_usable)
        return {Found::failed, {}};
    if (!m_tokens.contains(token))
        return {Found::no, {}};
    return {Found::yes, account(now)};
}

bool OwnKeyStore::revokeToken(const QString& token) {
    m_tokens.remove(token);
    return true;
}

AccountStore::Change OwnKeyStore::revokeTokens(const QString&) {
    m_tokens.clear();
    return Change::done;
}

// The person's own key and time limit: no holds, only the hourly count.
AccountStore::Reservation OwnKeyStore::reserveGrant(const GrantOrder& order, qint64 now) {
    if (order.accountId != kAccountId)
        return {};
    m_grantTimes.removeIf([now](qint64 at) { return at < now - 3600; });
    if (m_grantTimes.size() >= order.mintsPerHour)
        return {Reserve::tooMany, {}};
    m_grantTimes.append(now);
    const QString ref = u"booking_%1"_s.arg(++m_bookingCount);
    m_bookings.insert(ref, order.engine);
    return {Reserve::reserved, ref};
}

bool OwnKeyStore::confirmGrant(const QString& ref, const QString& laneRef, qint64) {
    m_grants.insert(laneRef, m_bookings.take(ref));
    return true;
}

bool OwnKeyStore::releaseGrant(const QString& ref, bool) {
    m_bookings.remove(ref);
    return true;
}

bool OwnKeyStore::settleGrant(qint64, const QString&, qint64) {
    return true;
}

AccountStore::Grant OwnKeyStore::grantedEngine(qint64 accountId, const QString& laneRef) {
    const auto found = m_grants.constFind(laneRef);
    if (accountId != kAccountId || found == m_grants.constEnd())
        return {Found::no, {}};
    return {Found::yes, *found};
}

AccountStore::Charge OwnKeyStore::charge(qint64 accountId, const QString& reportId, qint64 tenthsTimesSeconds,
                                         qint64, qint64 now) {
    if (!m_usable || accountId != kAccountId)
        return {Outcome::failed, 0, 0};
    const QDate day = dayOf(now);
    if (!reportId.isEmpty() && m_reports.contains(reportId))
        return {Outcome::alreadyCharged, 0, secondsLeft(day)};
    if (secondsLeft(day) <= 0)
        return {Outcome::notEnough, 0, 0};
    // The embedded catalogue prices every lane at one per second, so the sum is seconds of lane time.
    const qint64 seconds = std::max<qint64>(0, tenthsTimesSeconds);
    m_secondsByDay[day] += seconds;
    if (!reportId.isEmpty())
        m_reports.append(reportId);
    if (!save()) {
        m_secondsByDay[day] -= seconds;
        if (!reportId.isEmpty())
            m_reports.removeLast();
        return {Outcome::failed, 0, 0};
    }
    return {Outcome::charged, seconds, secondsLeft(day)};
}

AccountStore::Change OwnKeyStore::putAccount(const QString&, qint64, bool, qint64) {
    return Change::exists;
}

AccountStore::Change OwnKeyStore::setBalance(const QString&, qint64) {
    return Change::missing;
}

AccountStore::Change OwnKeyStore::disable(const QString&) {
    return Change::missing;
}

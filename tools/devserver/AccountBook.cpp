#include "devserver/AccountBook.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

using namespace Qt::StringLiterals;

AccountBook::AccountBook(QString statePath)
    : m_statePath(std::move(statePath)) {}

QByteArray AccountBook::hashToken(const QString& token) {
    return QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex();
}

bool AccountBook::load(QString* error) {
    if (m_statePath.isEmpty())
        return true;
    QFile file(m_statePath);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (!document.isObject()) {
        *error = u"the state file is not a JSON object: "_s + parseError.errorString();
        return false;
    }
    const QJsonObject root = document.object();
    m_nextUserId = root.value(u"next_user_id"_s).toInteger(m_nextUserId);
    const qint64 loaded = QDateTime::currentSecsSinceEpoch();
    for (const QJsonValue& value : root.value(u"accounts"_s).toArray()) {
        const QJsonObject entry = value.toObject();
        Entry account;
        account.account.id = entry.value(u"user_id"_s).toInteger();
        account.account.email = entry.value(u"email"_s).toString();
        account.account.balance = entry.value(u"balance"_s).toInteger();
        account.account.disabled = entry.value(u"disabled"_s).toBool();
        account.owedScaled = entry.value(u"owed_scaled"_s).toInteger();
        for (const QJsonValue& hash : entry.value(u"token_hashes"_s).toArray())
            account.tokens.insert(hash.toString().toLatin1(), loaded);
        const QJsonObject receipts = entry.value(u"receipts"_s).toObject();
        for (auto it = receipts.begin(); it != receipts.end(); ++it)
            account.receipts.insert(it.key(), it.value().toInteger());
        if (account.account.email.isEmpty() || account.account.id <= 0)
            continue;
        m_nextUserId = std::max(m_nextUserId, account.account.id + 1);
        m_accounts.insert(account.account.email.toLower(), account);
    }
    const QJsonObject lanes = root.value(u"lanes"_s).toObject();
    for (auto it = lanes.begin(); it != lanes.end(); ++it) {
        const QJsonObject lane = it.value().toObject();
        m_grants.insert(it.key(), {lane.value(u"user_id"_s).toInteger(), lane.value(u"engine"_s).toString(),
                                   lane.value(u"created_at"_s).toInteger()});
    }
    return true;
}

void AccountBook::save() const {
    if (m_statePath.isEmpty())
        return;
    QJsonArray accounts;
    for (const Entry& entry : m_accounts) {
        QJsonArray hashes;
        for (auto it = entry.tokens.begin(); it != entry.tokens.end(); ++it)
            hashes.append(QString::fromLatin1(it.key()));
        QJsonObject receipts;
        for (auto it = entry.receipts.begin(); it != entry.receipts.end(); ++it)
            receipts.insert(it.key(), it.value());
        accounts.append(QJsonObject{{u"user_id"_s, entry.account.id},
                                    {u"email"_s, entry.account.email},
                                    {u"balance"_s, entry.account.balance},
                                    {u"disabled"_s, entry.account.disabled},
                                    {u"owed_scaled"_s, entry.owedScaled},
                                    {u"token_hashes"_s, hashes},
                                    {u"receipts"_s, receipts}});
    }
    QJsonObject lanes;
    for (auto it = m_grants.begin(); it != m_grants.end(); ++it)
        lanes.insert(it.key(), QJsonObject{{u"user_id"_s, it->accountId},
                                           {u"engine"_s, it->engine},
                                           {u"created_at"_s, it->createdAt}});
    QSaveFile file(m_statePath);
    if (!file.open(QIODevice::WriteOnly)) {
        qWarning("devserver: cannot write the state file: %s", qPrintable(file.errorString()));
        return;
    }
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(
        QJsonDocument(
            QJsonObject{{u"next_user_id"_s, m_nextUserId}, {u"accounts"_s, accounts}, {u"lanes"_s, lanes}})
            .toJson(QJsonDocument::Indented));
    if (!file.commit())
        qWarning("devserver: cannot write the state file: %s", qPrintable(file.errorString()));
}

AccountBook::Entry* AccountBook::entryFor(qint64 accountId) {
    for (Entry& entry : m_accounts) {
        if (entry.account.id == accountId)
            return &entry;
    }
    return nullptr;
}

AccountBook::Entry* AccountBook::entryForToken(const QByteArray& hash) {
    for (Entry& entry : m_accounts) {
        if (entry.tokens.contains(hash))
            return &entry;
    }
    return nullptr;
}

AccountStore::IssuedCode AccountBook::issueCode(const QString& email, const QString& client,
                                                const QString& code, qint64 now) {
    QHash<QString, PendingCode>& pending = m_codes[email];
    const auto mine = pending.constFind(client);
    if (mine != pending.constEnd() && now - mine->sentAt < kResendPauseSeconds)
        return {CodeIssue::tooSoon, false, kResendPauseSeconds - (now - mine->sentAt)};
    pending.insert(client, PendingCode{code, now, 0});
    const auto account = m_accounts.constFind(email);
    return {CodeIssue::issued, account != m_accounts.constEnd() && !account->account.disabled};
}

AccountStore::CodeCheck AccountBook::checkCode(const QString& email, const QString& client,
                                               const QString& code, qint64 now) {
    // As the server does: a code is tried only from the client that asked for it.
    const auto pending = m_codes.find(email);
    if (pending == m_codes.end() || !pending->contains(client))
        return CodeCheck::invalid;
    PendingCode& mine = (*pending)[client];
    if (mine.wrongAttempts >= kMaxWrongAttempts)
        return CodeCheck::attemptsExceeded;
    if (mine.code == code) {
        if (now - mine.sentAt >= kCodeLifetimeSeconds)
            return CodeCheck::expired;
        m_codes.erase(pending);
        return CodeCheck::accepted;
    }
    ++mine.wrongAttempts;
    return mine.wrongAttempts >= kMaxWrongAttempts ? CodeCheck::attemptsExceeded : CodeCheck::invalid;
}

AccountStore::Lookup AccountBook::accountForEmail(const QString& email) {
    const auto found = m_accounts.constFind(email);
    if (found == m_accounts.constEnd())
        return {Found::no, {}};
    return {Found::yes, found->account};
}

AccountStore::Lookup AccountBook::accountForSignIn(const QString& email, qint64 startingBalance, qint64 now) {
    putAccount(email, startingBalance, false, now);
    return accountForEmail(email);
}

bool AccountBook::addToken(const QString& token, qint64 accountId, qint64 now) {
    Entry* entry = entryFor(accountId);
    if (!entry)
        return false;
    entry->tokens.insert(hashToken(token), now);
    save();
    return true;
}

AccountStore::Lookup AccountBook::accountForToken(const QString& token, qint64 lifetimeSeconds, qint64 now) {
    const QByteArray hash = hashToken(token);
    Entry* entry = entryForToken(hash);
    if (!entry)
        return {Found::no, {}};
    qint64& usedAt = entry->tokens[hash];
    if (entry->account.disabled || now - usedAt >= lifetimeSeconds) {
        entry->tokens.remove(hash);
        save();
        return {Found::no, {}};
    }
    usedAt = std::max(usedAt, now);
    return {Found::yes, entry->account};
}

bool AccountBook::revokeToken(const QString& token) {
    const QByteArray hash = hashToken(token);
    if (Entry* entry = entryForToken(hash)) {
        entry->tokens.remove(hash);
        save();
    }
    return true;
}

AccountStore::Change AccountBook::revokeTokens(const QString& email) {
    const auto found = m_accounts.find(email);
    if (found == m_accounts.end())
        return Change::missing;
    found->tokens.clear();
    save();
    return Change::done;
}

AccountStore::Reservation AccountBook::reserveGrant(const GrantOrder& order, qint64 now) {
    const Entry* entry = entryFor(order.accountId);
    if (!entry)
        return {};
    qint64 recent = 0;
    qint64 held = 0;
    for (const LaneGrant& grant : std::as_const(m_grants)) {
        if (grant.accountId != order.accountId)
            continue;
        recent += grant.createdAt >= now - 3600 ? 1 : 0;
        if (grant.expiresAt > now)
            held += std::max<qint64>(0, grant.holdScaled - grant.usedScaled);
    }
    if (recent >= order.mintsPerHour)
        return {Reserve::tooMany, {}};
    const qint64 scale = std::max<qint64>(1, order.scale);
    if ((held + order.holdScaled + scale - 1) / scale > entry->account.balance)
        return {Reserve::notEnough, {}};
    const QString ref = u"booking_%1"_s.arg(++m_bookings);
    m_grants.insert(ref, {order.accountId, order.engine, now, order.expiresAt, order.holdScaled, 0});
    return {Reserve::reserved, ref};
}

bool AccountBook::confirmGrant(const QString& ref, const QString& laneRef, qint64 expiresAt) {
    LaneGrant grant = m_grants.take(ref);
    grant.expiresAt = expiresAt;
    m_grants.insert(laneRef, grant);
    save();
    return true;
}

bool AccountBook::releaseGrant(const QString& ref, bool counted) {
    const auto found = m_grants.find(ref);
    if (found == m_grants.end())
        return true;
    if (!counted)
        m_grants.erase(found);
    else
        found->holdScaled = 0;
    return true;
}

bool AccountBook::settleGrant(qint64 accountId, const QString& laneRef, qint64 tenthsTimesSeconds) {
    const auto found = m_grants.find(laneRef);
    if (found != m_grants.end() && found->accountId == accountId)
        found->usedScaled += tenthsTimesSeconds;
    return true;
}

AccountStore::Grant AccountBook::grantedEngine(qint64 accountId, const QString& laneRef) {
    const auto found = m_grants.constFind(laneRef);
    if (found == m_grants.constEnd() || found->accountId != accountId)
        return {Found::no, {}};
    return {Found::yes, found->engine};
}

AccountStore::Charge AccountBook::charge(qint64 accountId, const QString& reportId, qint64 tenthsTimesSeconds,
                                         qint64 unitSeconds, qint64) {
    Entry* entry = entryFor(accountId);
    if (!entry)
        return {};
    // A receipt already charged answers as before and charges nothing.
    if (const auto seen = entry->receipts.constFind(reportId);
        !reportId.isEmpty() && seen != entry->receipts.constEnd())
        return {Outcome::alreadyCharged, *seen, entry->account.balance};
    const qint64 owed = entry->owedScaled + tenthsTimesSeconds;
    const qint64 scale = unitSeconds * 10;
    const qint64 points = owed / scale;
    if (points > entry->account.balance)
        return {Outcome::notEnough, 0, entry->account.balance};
    entry->account.balance -= points;
    entry->owedScaled = owed - points * scale;
    if (!reportId.isEmpty())
        entry->receipts.insert(reportId, points);
    save();
    return {Outcome::charged, points, entry->account.balance};
}

AccountStore::Change AccountBook::putAccount(const QString& email, qint64 balance, bool overwrite, qint64) {
    auto found = m_accounts.find(email);
    if (found != m_accounts.end()) {
        if (!overwrite)
            return Change::exists;
        found->account.balance = balance;
        found->owedScaled = 0;
    } else {
        Entry entry;
        entry.account = {m_nextUserId++, email, balance, false};
        m_accounts.insert(email, entry);
    }
    save();
    return Change::done;
}

AccountStore::Change AccountBook::setBalance(const QString& email, qint64 balance) {
    if (!m_accounts.contains(email))
        return Change::missing;
    return putAccount(email, balance, true, 0);
}

AccountStore::Change AccountBook::disable(const QString& email) {
    const auto found = m_accounts.find(email);
    if (found == m_accounts.end())
        return Change::missing;
    found->account.disabled = true;
    found->tokens.clear();
    save();
    return Change::done;
}

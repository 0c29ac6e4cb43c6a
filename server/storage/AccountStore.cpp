#include "AccountStore.h"

#include "RandomToken.h"

#include <QCryptographicHash>

using namespace Qt::StringLiterals;

namespace {
QString normalised(const QString& email) {
    return email.trimmed().toLower();
}

QString sha256(const QString& text) {
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// Salted, and bound to the address, so one stolen row reveals nothing about another.
QString codeHash(const QString& salt, const QString& email, const QString& code) {
    return sha256(salt + u'\n' + email + u'\n' + code);
}

qint64 count(std::optional<QSqlQuery> query) {
    return query && query->next() ? query->value(0).toLongLong() : -1;
}
} // namespace

std::optional<AccountStore::Account> AccountStore::readAccount(const QString& where,
                                                               const QVariantList& values) {
    std::optional<QSqlQuery> query =
        m_database.run(u"SELECT id, email, balance FROM accounts WHERE "_s + where, values);
    if (!query || !query->next())
        return std::nullopt;
    return Account{query->value(0).toLongLong(), query->value(1).toString(), query->value(2).toLongLong()};
}

std::optional<AccountStore::Account> AccountStore::accountForEmail(const QString& email) {
    return readAccount(u"email = ?"_s, {normalised(email)});
}

AccountStore::IssuedCode AccountStore::issueCode(const QString& email, const QString& client, bool openSignUp,
                                                 qint64 now) {
    const QString key = normalised(email);
    IssuedCode issued;
    const bool ok = m_database.transaction([&] {
        if (!m_database.run(u"DELETE FROM code_requests WHERE requested_at < ?"_s, {now - 3600}))
            return false;
        std::optional<QSqlQuery> last =
            m_database.run(u"SELECT MAX(requested_at) FROM code_requests WHERE email = ?"_s, {key});
        if (!last)
            return false;
        if (last->next() && !last->isNull(0) && now - last->value(0).toLongLong() < kResendPauseSeconds) {
            issued.result = CodeIssue::tooSoon;
            return true;
        }
        const qint64 forAddress =
            count(m_database.run(u"SELECT COUNT(*) FROM code_requests WHERE email = ?"_s, {key}));
        const qint64 forClient =
            count(m_database.run(u"SELECT COUNT(*) FROM code_requests WHERE client = ?"_s, {client}));
        if (forAddress < 0 || forClient < 0)
            return false;
        if (forAddress >= kCodesPerAddressPerHour || forClient >= kCodesPerClientPerHour) {
            issued.result = CodeIssue::tooMany;
            return true;
        }
        if (!m_database.run(u"INSERT INTO code_requests (email, client, requested_at) VALUES (?, ?, ?)"_s,
                            {key, client, now}))
            return false;
        const qint64 known = count(m_database.run(u"SELECT COUNT(*) FROM accounts WHERE email = ?"_s, {key}));
        if (known < 0)
            return false;
        if (known == 0 && !openSignUp) {
            issued.result = CodeIssue::unknownAccount;
            return true;
        }
        const QString code = RandomToken::digits(6);
        const QString salt = RandomToken::make(16);
        if (!m_database.run(u"DELETE FROM sign_in_codes WHERE email = ?"_s, {key}) ||
            !m_database.run(u"INSERT INTO sign_in_codes (email, salt, code_hash, sent_at, wrong_attempts) "
                            "VALUES (?, ?, ?, ?, 0)"_s,
                            {key, salt, codeHash(salt, key, code), now}))
            return false;
        issued = {CodeIssue::issued, code};
        return true;
    });
    if (!ok)
        return {CodeIssue::failed, {}};
    return issued;
}

AccountStore::CodeCheck AccountStore::checkCode(const QString& email, const QString& code, qint64 now) {
    const QString key = normalised(email);
    CodeCheck result = CodeCheck::failed;
    const bool ok = m_database.transaction([&] {
        std::optional<QSqlQuery> row = m_database.run(
            u"SELECT salt, code_hash, sent_at, wrong_attempts FROM sign_in_codes WHERE email = ?"_s +
                m_database.lockRows(),
            {key});
        if (!row)
            return false;
        if (!row->next()) {
            result = CodeCheck::invalid;
            return true;
        }
        const int wrong = row->value(3).toInt();
        if (wrong >= kMaxWrongAttempts) {
            result = CodeCheck::attemptsExceeded;
            return true;
        }
        if (now - row->value(2).toLongLong() >= kCodeLifetimeSeconds) {
            result = CodeCheck::expired;
            return true;
        }
        if (codeHash(row->value(0).toString(), key, code) != row->value(1).toString()) {
            result = wrong + 1 >= kMaxWrongAttempts ? CodeCheck::attemptsExceeded : CodeCheck::invalid;
            return m_database
                .run(u"UPDATE sign_in_codes SET wrong_attempts = wrong_attempts + 1 WHERE email = ?"_s, {key})
                .has_value();
        }
        result = CodeCheck::accepted;
        // A code signs in once.
        return m_database.run(u"DELETE FROM sign_in_codes WHERE email = ?"_s, {key}).has_value();
    });
    return ok ? result : CodeCheck::failed;
}

std::optional<AccountStore::Account> AccountStore::accountForSignIn(const QString& email,
                                                                    qint64 startingBalance, qint64 now) {
    const QString key = normalised(email);
    if (std::optional<Account> existing = accountForEmail(key))
        return existing;
    // Two sign-ins racing for a new address: the unique e-mail decides, the loser reads the winner's row.
    m_database.run(u"INSERT INTO accounts (email, balance, owed_scaled, created_at) VALUES (?, ?, 0, ?) "
                   "ON CONFLICT (email) DO NOTHING"_s,
                   {key, startingBalance, now});
    return accountForEmail(key);
}

std::optional<QString> AccountStore::issueToken(qint64 accountId, qint64 now) {
    const QString token = RandomToken::make(32);
    if (!m_database.run(u"INSERT INTO access_tokens (token_hash, account_id, created_at) VALUES (?, ?, ?)"_s,
                        {sha256(token), accountId, now}))
        return std::nullopt;
    return token;
}

std::optional<AccountStore::Account> AccountStore::accountForToken(const QString& token) {
    if (token.isEmpty())
        return std::nullopt;
    return readAccount(u"id = (SELECT account_id FROM access_tokens WHERE token_hash = ?)"_s,
                       {sha256(token)});
}

bool AccountStore::revokeToken(const QString& token) {
    return m_database.run(u"DELETE FROM access_tokens WHERE token_hash = ?"_s, {sha256(token)}).has_value();
}

bool AccountStore::recordGrant(const QString& laneRef, qint64 accountId, const QString& engine,
                               const QString& direction, qint64 now, qint64 expiresAt) {
    return m_database
        .run(u"INSERT INTO lane_grants (lane_ref, account_id, engine, direction, created_at, expires_at) "
             "VALUES (?, ?, ?, ?, ?, ?)"_s,
             {laneRef, accountId, engine, direction, now, expiresAt})
        .has_value();
}

std::optional<QString> AccountStore::grantedEngine(qint64 accountId, const QString& laneRef) {
    std::optional<QSqlQuery> query = m_database.run(
        u"SELECT engine FROM lane_grants WHERE lane_ref = ? AND account_id = ?"_s, {laneRef, accountId});
    if (!query || !query->next())
        return std::nullopt;
    return query->value(0).toString();
}

AccountStore::Charge AccountStore::charge(qint64 accountId, const QString& reportId,
                                          qint64 tenthsTimesSeconds, qint64 unitSeconds, qint64 now) {
    Charge result;
    const bool ok = m_database.transaction([&] {
        // The account row is locked before anything else: every charge of one account waits here for the
        // one before it, whichever server process runs it. (Claiming the receipt first would deadlock: the
        // receipt's foreign key share-locks the same row.)
        std::optional<QSqlQuery> row = m_database.run(
            u"SELECT balance, owed_scaled FROM accounts WHERE id = ?"_s + m_database.lockRows(), {accountId});
        if (!row || !row->next())
            return false;
        const qint64 balance = row->value(0).toLongLong();
        if (!reportId.isEmpty()) {
            // The unique key decides whether this report was charged already.
            std::optional<QSqlQuery> claim = m_database.run(
                u"INSERT INTO receipts (account_id, report_id, vp_charged, charged_at) VALUES (?, ?, 0, ?) "
                "ON CONFLICT (account_id, report_id) DO NOTHING"_s,
                {accountId, reportId, now});
            if (!claim)
                return false;
            if (claim->numRowsAffected() == 0) {
                std::optional<QSqlQuery> earlier = m_database.run(
                    u"SELECT vp_charged FROM receipts WHERE account_id = ? AND report_id = ?"_s,
                    {accountId, reportId});
                if (!earlier || !earlier->next())
                    return false;
                result = {Outcome::alreadyCharged, earlier->value(0).toLongLong(), balance};
                return true;
            }
        }
        const qint64 owed = row->value(1).toLongLong() + tenthsTimesSeconds;
        const qint64 scale = unitSeconds * 10;
        const qint64 points = owed / scale;
        if (points > balance) {
            // Nothing is charged and the receipt stays unclaimed.
            result = {Outcome::notEnough, 0, balance};
            return false;
        }
        if (!m_database.run(u"UPDATE accounts SET balance = ?, owed_scaled = ? WHERE id = ?"_s,
                            {balance - points, owed - points * scale, accountId}))
            return false;
        if (!reportId.isEmpty() &&
            !m_database.run(u"UPDATE receipts SET vp_charged = ? WHERE account_id = ? AND report_id = ?"_s,
                            {points, accountId, reportId}))
            return false;
        result = {Outcome::charged, points, balance - points};
        return true;
    });
    if (!ok && result.outcome != Outcome::notEnough)
        return {Outcome::failed, 0, 0};
    return result;
}

AccountStore::Change AccountStore::addAccount(const QString& email, qint64 balance, qint64 now) {
    std::optional<QSqlQuery> insert =
        m_database.run(u"INSERT INTO accounts (email, balance, owed_scaled, created_at) VALUES (?, ?, 0, ?) "
                       "ON CONFLICT (email) DO NOTHING"_s,
                       {normalised(email), balance, now});
    if (!insert)
        return Change::failed;
    return insert->numRowsAffected() == 0 ? Change::exists : Change::done;
}

AccountStore::Change AccountStore::setBalance(const QString& email, qint64 balance) {
    std::optional<QSqlQuery> update = m_database.run(
        u"UPDATE accounts SET balance = ?, owed_scaled = 0 WHERE email = ?"_s, {balance, normalised(email)});
    if (!update)
        return Change::failed;
    return update->numRowsAffected() == 0 ? Change::missing : Change::done;
}

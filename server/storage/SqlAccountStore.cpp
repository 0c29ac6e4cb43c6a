#include "server/storage/SqlAccountStore.h"

#include "common/RandomToken.h"

#include <QCryptographicHash>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
thread_local QString lastFailure;

QString sha256(const QString& text) {
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// Salted, and bound to the address, so one stolen row reveals nothing about another.
QString codeHash(const QString& salt, const QString& email, const QString& code) {
    return sha256(salt + u'\n' + email + u'\n' + code);
}

qint64 count(std::optional<Database::Rows> rows) {
    return rows && rows->next() ? rows->value(0).toLongLong() : -1;
}

constexpr char kAccountColumns[] = "SELECT id, email, balance, disabled FROM accounts WHERE ";

AccountStore::Account accountOf(const Database::Rows& rows) {
    return {rows.value(0).toLongLong(), rows.value(1).toString(), rows.value(2).toLongLong(),
            rows.value(3).toLongLong() != 0};
}
} // namespace

bool SqlAccountStore::with(const std::function<bool(Database&)>& work) {
    Database* database = m_databases.current(&lastFailure);
    if (!database)
        return false;
    if (work(*database))
        return true;
    lastFailure = database->lastError();
    // Gone with the database (restarted, or this session ended): every thread's connection may be.
    if (database->suspect() && !database->alive())
        m_databases.lost();
    return false;
}

QString SqlAccountStore::lastError() const {
    return lastFailure;
}

bool SqlAccountStore::healthy() {
    return with([](Database& database) { return database.alive(); });
}

AccountStore::Lookup SqlAccountStore::readAccount(const QString& where, const QVariantList& values) {
    Lookup lookup;
    const bool ok = with([&](Database& database) {
        std::optional<Database::Rows> rows = database.run(QLatin1String(kAccountColumns) + where, values);
        if (!rows)
            return false;
        lookup = rows->next() ? Lookup{Found::yes, accountOf(*rows)} : Lookup{Found::no, {}};
        return true;
    });
    return ok ? lookup : Lookup{};
}

AccountStore::Lookup SqlAccountStore::accountForEmail(const QString& email) {
    return readAccount(u"email = ?"_s, {email});
}

AccountStore::IssuedCode SqlAccountStore::issueCode(const QString& email, const QString& client,
                                                    const QString& code, qint64 now) {
    IssuedCode issued;
    // Hashed before the write lock is taken.
    const QString salt = RandomToken::make(16);
    const QString hash = codeHash(salt, email, code);
    const qint64 hourAgo = now - 3600;
    const qint64 dayAgo = now - 24 * 3600;
    const bool ok = with([&](Database& db) {
        return db.transaction([&] {
            // Requests for one address wait for each other, so its counts hold however many arrive at once
            // (SQLite's write lock does that already).
            if (db.dialect() == Database::Dialect::postgres &&
                !db.run(u"SELECT pg_advisory_xact_lock(hashtext(?))"_s, {email}))
                return false;
            if (!db.run(u"DELETE FROM code_requests WHERE requested_at <= ?"_s, {dayAgo}) ||
                !db.run(u"DELETE FROM sign_in_codes WHERE sent_at <= ?"_s, {now - kCodeLifetimeSeconds}))
                return false;
            std::optional<Database::Rows> mine =
                db.run(u"SELECT MAX(requested_at), MIN(requested_at), COUNT(*), "
                       "MIN(CASE WHEN requested_at > ? THEN requested_at END), "
                       "SUM(CASE WHEN requested_at > ? THEN 1 ELSE 0 END) "
                       "FROM code_requests WHERE email = ? AND client = ?"_s,
                       {hourAgo, hourAgo, email, client});
            if (!mine || !mine->next())
                return false;
            const qint64 last = mine->isNull(0) ? 0 : mine->value(0).toLongLong();
            if (!mine->isNull(0) && now - last < kResendPauseSeconds) {
                issued = {CodeIssue::tooSoon, false, kResendPauseSeconds - (now - last)};
                return true;
            }
            const qint64 firstToday = mine->value(1).toLongLong();
            const qint64 today = mine->value(2).toLongLong();
            const qint64 firstThisHour = mine->value(3).toLongLong();
            const qint64 thisHour = mine->isNull(4) ? 0 : mine->value(4).toLongLong();
            std::optional<Database::Rows> forClient = db.run(
                u"SELECT COUNT(*), MIN(requested_at) FROM code_requests WHERE client = ? AND requested_at > ?"_s,
                {client, hourAgo});
            if (!forClient || !forClient->next())
                return false;
            // Seconds until the oldest request in a window leaves it.
            qint64 wait = 0;
            auto refuse = [&](qint64 oldest, qint64 window) { wait = std::max(wait, oldest + window - now); };
            if (today >= kCodesPerAddressAndClientPerDay)
                refuse(firstToday, 24 * 3600);
            if (thisHour >= kCodesPerAddressAndClientPerHour)
                refuse(firstThisHour, 3600);
            if (forClient->value(0).toLongLong() >= kCodesPerClientPerHour)
                refuse(forClient->value(1).toLongLong(), 3600);
            if (wait == 0 && thisHour > 0) {
                // A further code this hour: held to the address's budget unless the client is the user's own.
                const qint64 forAddress =
                    count(db.run(u"SELECT COUNT(*) FROM code_requests WHERE email = ? AND requested_at > ?"_s,
                                 {email, hourAgo}));
                const qint64 knownClient = count(db.run(
                    u"SELECT COUNT(*) FROM known_clients WHERE email = ? AND client = ?"_s, {email, client}));
                if (forAddress < 0 || knownClient < 0)
                    return false;
                if (forAddress >= kCodesPerAddressPerHour && knownClient == 0)
                    refuse(firstThisHour, 3600);
            }
            if (wait > 0) {
                // The client's earlier code, if it has one, stays as it was.
                issued = {CodeIssue::tooMany, false, wait};
                return true;
            }
            const qint64 known =
                count(db.run(u"SELECT COUNT(*) FROM accounts WHERE email = ? AND disabled = 0"_s, {email}));
            if (known < 0 ||
                !db.run(u"INSERT INTO code_requests (email, client, requested_at) VALUES (?, ?, ?)"_s,
                        {email, client, now}) ||
                !db.run(
                    u"INSERT INTO sign_in_codes (email, client, salt, code_hash, sent_at, wrong_attempts) "
                    "VALUES (?, ?, ?, ?, ?, 0) ON CONFLICT (email, client) DO UPDATE SET salt = "
                    "excluded.salt, code_hash = excluded.code_hash, sent_at = excluded.sent_at, "
                    "wrong_attempts = 0"_s,
                    {email, client, salt, hash, now}))
                return false;
            issued = {CodeIssue::issued, known > 0, 0};
            return true;
        });
    });
    return ok ? issued : IssuedCode{};
}

AccountStore::CodeCheck SqlAccountStore::checkCode(const QString& email, const QString& client,
                                                   const QString& code, qint64 now) {
    CodeCheck result = CodeCheck::failed;
    const bool ok = with([&](Database& db) {
        // Read, hashed and decided without a transaction: every write below is one statement that checks
        // what it read still holds.
        std::optional<Database::Rows> own = db.run(
            u"SELECT salt, code_hash, sent_at, wrong_attempts FROM sign_in_codes WHERE email = ? AND client = ?"_s,
            {email, client});
        if (!own)
            return false;
        if (!own->next()) {
            // The same hash as for a real code: the answer's time tells nothing.
            static_cast<void>(codeHash(QString(), email, code));
            result = CodeCheck::invalid;
            return true;
        }
        const QString salt = own->value(0).toString();
        const int wrong = own->value(3).toInt();
        if (wrong >= kMaxWrongAttempts) {
            result = CodeCheck::attemptsExceeded;
            return true;
        }
        const bool live = now - own->value(2).toLongLong() < kCodeLifetimeSeconds;
        if (live) {
            // The try is taken before the code is compared: concurrent guesses cannot share one.
            std::optional<Database::Rows> taken =
                db.run(u"UPDATE sign_in_codes SET wrong_attempts = wrong_attempts + 1 WHERE email = ? AND "
                       "client = ? AND salt = ? AND wrong_attempts < ?"_s,
                       {email, client, salt, kMaxWrongAttempts});
            if (!taken)
                return false;
            if (taken->numRowsAffected() != 1) {
                result = CodeCheck::attemptsExceeded;
                return true;
            }
        }
        const bool matches = codeHash(salt, email, code) == own->value(1).toString();
        if (!live) {
            result = matches ? CodeCheck::expired : CodeCheck::invalid;
            return true;
        }
        if (!matches) {
            result = wrong + 1 >= kMaxWrongAttempts ? CodeCheck::attemptsExceeded : CodeCheck::invalid;
            return true;
        }
        // A code signs in once: whoever deletes it first.
        return db.transaction([&] {
            std::optional<Database::Rows> taken =
                db.run(u"DELETE FROM sign_in_codes WHERE email = ? AND client = ? AND salt = ?"_s,
                       {email, client, salt});
            if (!taken)
                return false;
            if (taken->numRowsAffected() != 1) {
                result = CodeCheck::invalid;
                return true;
            }
            result = CodeCheck::accepted;
            // The others sent to the address go with it.
            return db.run(u"DELETE FROM sign_in_codes WHERE email = ?"_s, {email}) &&
                   db.run(u"DELETE FROM known_clients WHERE email = ? AND signed_in_at < ?"_s,
                          {email, now - kKnownClientSeconds}) &&
                   db.run(u"INSERT INTO known_clients (email, client, signed_in_at) VALUES (?, ?, ?) ON "
                          "CONFLICT (email, client) DO UPDATE SET signed_in_at = excluded.signed_in_at"_s,
                          {email, client, now});
        });
    });
    return ok ? result : CodeCheck::failed;
}

AccountStore::Lookup SqlAccountStore::accountForSignIn(const QString& email, qint64 startingBalance,
                                                       qint64 now) {
    const Lookup existing = accountForEmail(email);
    if (existing.found != Found::no)
        return existing;
    // Two sign-ins racing for a new address: the unique e-mail decides, the loser reads the winner's row.
    if (!with([&](Database& db) {
            return db
                .run(u"INSERT INTO accounts (email, balance, owed_scaled, created_at) VALUES (?, ?, 0, ?) "
                     "ON CONFLICT (email) DO NOTHING"_s,
                     {email, startingBalance, now})
                .has_value();
        }))
        return {};
    return accountForEmail(email);
}

bool SqlAccountStore::addToken(const QString& token, qint64 accountId, qint64 now) {
    return with([&](Database& db) {
        return db
            .run(
                u"INSERT INTO access_tokens (token_hash, account_id, created_at, used_at) VALUES (?, ?, ?, ?)"_s,
                {sha256(token), accountId, now, now})
            .has_value();
    });
}

AccountStore::Lookup SqlAccountStore::accountForToken(const QString& token, qint64 lifetimeSeconds,
                                                      qint64 now) {
    Lookup lookup;
    const QString hash = sha256(token);
    const bool ok = with([&](Database& db) {
        std::optional<Database::Rows> rows =
            db.run(u"SELECT a.id, a.email, a.balance, a.disabled, t.used_at FROM access_tokens t "
                   "JOIN accounts a ON a.id = t.account_id WHERE t.token_hash = ?"_s,
                   {hash});
        if (!rows)
            return false;
        if (!rows->next()) {
            lookup = {Found::no, {}};
            return true;
        }
        const Account account = accountOf(*rows);
        const qint64 idle = now - rows->value(4).toLongLong();
        if (account.disabled || idle >= lifetimeSeconds) {
            lookup = {Found::no, {}};
            return db.run(u"DELETE FROM access_tokens WHERE token_hash = ?"_s, {hash}).has_value();
        }
        lookup = {Found::yes, account};
        return idle < kRenewAfterSeconds ||
               db.run(u"UPDATE access_tokens SET used_at = ? WHERE token_hash = ?"_s, {now, hash})
                   .has_value();
    });
    return ok ? lookup : Lookup{};
}

bool SqlAccountStore::revokeToken(const QString& token) {
    return with([&](Database& db) {
        return db.run(u"DELETE FROM access_tokens WHERE token_hash = ?"_s, {sha256(token)}).has_value();
    });
}

AccountStore::Change SqlAccountStore::revokeTokens(const QString& email) {
    Change change = Change::failed;
    with([&](Database& db) {
        const qint64 known = count(db.run(u"SELECT COUNT(*) FROM accounts WHERE email = ?"_s, {email}));
        if (known < 0 ||
            !db.run(
                u"DELETE FROM access_tokens WHERE account_id IN (SELECT id FROM accounts WHERE email = ?)"_s,
                {email}))
            return false;
        change = known > 0 ? Change::done : Change::missing;
        return true;
    });
    return change;
}

AccountStore::Reservation SqlAccountStore::reserveGrant(const GrantOrder& order, qint64 now) {
    Reservation reservation;
    const QString ref = u"booking_"_s + RandomToken::make(16);
    const bool ok = with([&](Database& db) {
        // A few at a time and outside the booking's transaction: each booking adds one lane, so this keeps
        // up without a long lock.
        if (!db.run(u"DELETE FROM lane_grants WHERE lane_ref IN (SELECT lane_ref FROM lane_grants WHERE "
                    "expires_at < ? LIMIT "_s +
                        QString::number(kLanesPurgedPerBooking) + u")"_s,
                    {now - kLaneMemorySeconds}))
            return false;
        return db.transaction([&] {
            // The account row is locked first: every booking of one account waits for the one before it.
            std::optional<Database::Rows> account =
                db.run(u"SELECT balance FROM accounts WHERE id = ?"_s + db.lockRows(), {order.accountId});
            if (!account || !account->next())
                return false;
            const qint64 balance = account->value(0).toLongLong();
            const qint64 recent =
                count(db.run(u"SELECT COUNT(*) FROM lane_grants WHERE account_id = ? AND created_at >= ?"_s,
                             {order.accountId, now - 3600}));
            const qint64 held =
                count(db.run(u"SELECT COALESCE(SUM(hold_scaled - used_scaled), 0) FROM lane_grants WHERE "
                             "account_id = ? AND expires_at > ? AND hold_scaled > used_scaled"_s,
                             {order.accountId, now}));
            if (recent < 0 || held < 0)
                return false;
            if (recent >= order.mintsPerHour) {
                reservation.result = Reserve::tooMany;
                return true;
            }
            const qint64 scale = std::max<qint64>(1, order.scale);
            if ((held + order.holdScaled + scale - 1) / scale > balance) {
                reservation.result = Reserve::notEnough;
                return true;
            }
            if (!db.run(u"INSERT INTO lane_grants (lane_ref, account_id, engine, direction, created_at, "
                        "expires_at, hold_scaled, used_scaled) VALUES (?, ?, ?, ?, ?, ?, ?, 0)"_s,
                        {ref, order.accountId, order.engine, order.direction, now, order.expiresAt,
                         order.holdScaled}))
                return false;
            reservation = {Reserve::reserved, ref};
            return true;
        });
    });
    return ok ? reservation : Reservation{};
}

bool SqlAccountStore::confirmGrant(const QString& ref, const QString& laneRef, qint64 expiresAt) {
    return with([&](Database& db) {
        std::optional<Database::Rows> update =
            db.run(u"UPDATE lane_grants SET lane_ref = ?, expires_at = ? WHERE lane_ref = ?"_s,
                   {laneRef, expiresAt, ref});
        return update && update->numRowsAffected() == 1;
    });
}

bool SqlAccountStore::releaseGrant(const QString& ref, bool counted) {
    return with([&](Database& db) {
        return (counted ? db.run(u"UPDATE lane_grants SET hold_scaled = 0, expires_at = created_at WHERE "
                                 "lane_ref = ?"_s,
                                 {ref})
                        : db.run(u"DELETE FROM lane_grants WHERE lane_ref = ?"_s, {ref}))
            .has_value();
    });
}

bool SqlAccountStore::settleGrant(qint64 accountId, const QString& laneRef, qint64 tenthsTimesSeconds) {
    return with([&](Database& db) {
        return db
            .run(
                u"UPDATE lane_grants SET used_scaled = used_scaled + ? WHERE lane_ref = ? AND account_id = ?"_s,
                {tenthsTimesSeconds, laneRef, accountId})
            .has_value();
    });
}

AccountStore::Grant SqlAccountStore::grantedEngine(qint64 accountId, const QString& laneRef) {
    Grant grant;
    const bool ok = with([&](Database& db) {
        std::optional<Database::Rows> rows = db.run(
            u"SELECT engine FROM lane_grants WHERE lane_ref = ? AND account_id = ?"_s, {laneRef, accountId});
        if (!rows)
            return false;
        grant = rows->next() ? Grant{Found::yes, rows->value(0).toString()} : Grant{Found::no, {}};
        return true;
    });
    return ok ? grant : Grant{};
}

AccountStore::Charge SqlAccountStore::charge(qint64 accountId, const QString& reportId,
                                             qint64 tenthsTimesSeconds, qint64 unitSeconds, qint64 now) {
    Charge result;
    const bool ok = with([&](Database& db) {
        if (db.dialect() == Database::Dialect::postgres) {
            std::optional<Database::Rows> row =
                db.run(u"SELECT outcome, vp, balance FROM orvanta_charge(?, ?, ?, ?, ?)"_s,
                       {accountId, reportId, tenthsTimesSeconds, unitSeconds * 10, now});
            if (!row || !row->next())
                return false;
            static constexpr Outcome kOutcomes[] = {Outcome::charged, Outcome::alreadyCharged,
                                                    Outcome::notEnough, Outcome::failed};
            result = {kOutcomes[std::clamp(row->value(0).toInt(), 0, 3)], row->value(1).toLongLong(),
                      row->value(2).toLongLong()};
            return result.outcome != Outcome::failed;
        }
        return db.transaction([&] {
            // The account row is locked before anything else: every charge of one account waits here for the
            // one before it, whichever server process runs it. (Claiming the receipt first would deadlock:
            // the receipt's foreign key share-locks the same row.)
            std::optional<Database::Rows> row = db.run(
                u"SELECT balance, owed_scaled FROM accounts WHERE id = ?"_s + db.lockRows(), {accountId});
            if (!row || !row->next())
                return false;
            const qint64 balance = row->value(0).toLongLong();
            const qint64 owed = row->value(1).toLongLong() + tenthsTimesSeconds;
            const qint64 scale = unitSeconds * 10;
            const qint64 points = owed / scale;
            if (!reportId.isEmpty()) {
                // The unique key decides whether this report was charged already.
                std::optional<Database::Rows> claim =
                    db.run(u"INSERT INTO receipts (account_id, report_id, vp_charged, charged_at) "
                           "VALUES (?, ?, ?, ?) ON CONFLICT (account_id, report_id) DO NOTHING"_s,
                           {accountId, reportId, points, now});
                if (!claim)
                    return false;
                if (claim->numRowsAffected() == 0) {
                    std::optional<Database::Rows> earlier =
                        db.run(u"SELECT vp_charged FROM receipts WHERE account_id = ? AND report_id = ?"_s,
                               {accountId, reportId});
                    if (!earlier || !earlier->next())
                        return false;
                    result = {Outcome::alreadyCharged, earlier->value(0).toLongLong(), balance};
                    return true;
                }
            }
            if (points > balance) {
                // Nothing is charged and the receipt's claim is rolled back.
                result = {Outcome::notEnough, 0, balance};
                return false;
            }
            if (!db.run(u"UPDATE accounts SET balance = ?, owed_scaled = ? WHERE id = ?"_s,
                        {balance - points, owed - points * scale, accountId}))
                return false;
            result = {Outcome::charged, points, balance - points};
            return true;
        });
    });
    if (!ok && result.outcome != Outcome::notEnough)
        return {Outcome::failed, 0, 0};
    return result;
}

AccountStore::Change SqlAccountStore::putAccount(const QString& email, qint64 balance, bool overwrite,
                                                 qint64 now) {
    Change change = Change::failed;
    with([&](Database& db) {
        std::optional<Database::Rows> insert =
            db.run(u"INSERT INTO accounts (email, balance, owed_scaled, created_at) VALUES (?, ?, 0, ?) "
                   "ON CONFLICT (email) DO NOTHING"_s,
                   {email, balance, now});
        if (!insert)
            return false;
        if (insert->numRowsAffected() > 0) {
            change = Change::done;
            return true;
        }
        change = overwrite ? setBalance(email, balance) : Change::exists;
        return change != Change::failed;
    });
    return change;
}

AccountStore::Change SqlAccountStore::setBalance(const QString& email, qint64 balance) {
    Change change = Change::failed;
    with([&](Database& db) {
        std::optional<Database::Rows> update =
            db.run(u"UPDATE accounts SET balance = ?, owed_scaled = 0 WHERE email = ?"_s, {balance, email});
        if (!update)
            return false;
        change = update->numRowsAffected() == 0 ? Change::missing : Change::done;
        return true;
    });
    return change;
}

AccountStore::Change SqlAccountStore::disable(const QString& email) {
    Change change = Change::failed;
    with([&](Database& db) {
        return db.transaction([&] {
            std::optional<Database::Rows> update =
                db.run(u"UPDATE accounts SET disabled = 1 WHERE email = ?"_s, {email});
            if (!update ||
                !db.run(
                    u"DELETE FROM access_tokens WHERE account_id IN (SELECT id FROM accounts WHERE email = ?)"_s,
                    {email}))
                return false;
            change = update->numRowsAffected() == 0 ? Change::missing : Change::done;
            return true;
        });
    });
    return change;
}

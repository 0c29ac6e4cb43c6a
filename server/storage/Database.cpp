#include "server/storage/Database.h"

#include <QAtomicInteger>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlRecord>
#include <QUrl>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace {
// Schema steps, oldest first; step N brings the schema to version N. "%ID%" is the dialect's
// auto-numbered key. Never edit a step that has shipped: add a new one.
const QList<QStringList>& migrations() {
    static const QList<QStringList> steps{
        {
            u"CREATE TABLE accounts (id %ID%, email TEXT NOT NULL UNIQUE, balance BIGINT NOT NULL, "
            "owed_scaled BIGINT NOT NULL DEFAULT 0, created_at BIGINT NOT NULL)"_s,
            u"CREATE TABLE access_tokens (token_hash TEXT PRIMARY KEY, account_id BIGINT NOT NULL "
            "REFERENCES accounts(id) ON DELETE CASCADE, created_at BIGINT NOT NULL)"_s,
            u"CREATE TABLE sign_in_codes (email TEXT PRIMARY KEY, salt TEXT NOT NULL, code_hash TEXT NOT "
            u"NULL, "
            "sent_at BIGINT NOT NULL, wrong_attempts INTEGER NOT NULL DEFAULT 0)"_s,
            u"CREATE TABLE code_requests (id %ID%, email TEXT NOT NULL, client TEXT NOT NULL, "
            "requested_at BIGINT NOT NULL)"_s,
            u"CREATE INDEX code_requests_time ON code_requests (requested_at)"_s,
            u"CREATE TABLE lane_grants (lane_ref TEXT PRIMARY KEY, account_id BIGINT NOT NULL "
            "REFERENCES accounts(id) ON DELETE CASCADE, engine TEXT NOT NULL, direction TEXT NOT NULL, "
            "created_at BIGINT NOT NULL, expires_at BIGINT NOT NULL)"_s,
            u"CREATE TABLE receipts (account_id BIGINT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE, "
            "report_id TEXT NOT NULL, vp_charged BIGINT NOT NULL, charged_at BIGINT NOT NULL, "
            "PRIMARY KEY (account_id, report_id))"_s,
        },
        {
            // Disabled accounts keep their data; tokens expire when unused; a code per address and client,
            // so nobody replaces or burns another client's code.
            u"ALTER TABLE accounts ADD COLUMN disabled INTEGER NOT NULL DEFAULT 0"_s,
            u"ALTER TABLE access_tokens ADD COLUMN used_at BIGINT NOT NULL DEFAULT 0"_s,
            u"UPDATE access_tokens SET used_at = created_at"_s,
            u"DROP TABLE sign_in_codes"_s,
            u"CREATE TABLE sign_in_codes (email TEXT NOT NULL, client TEXT NOT NULL, salt TEXT NOT NULL, "
            "code_hash TEXT NOT NULL, sent_at BIGINT NOT NULL, wrong_attempts INTEGER NOT NULL DEFAULT 0, "
            "PRIMARY KEY (email, client))"_s,
            u"CREATE INDEX code_requests_client ON code_requests (client, requested_at)"_s,
            u"CREATE INDEX lane_grants_account ON lane_grants (account_id, created_at)"_s,
        },
        {
            // A charge in one round trip instead of five (begin, lock, claim, update, commit). The account
            // row is locked first, so charges of one account wait for each other whichever process runs them;
            // the receipt's key still decides a race.
            u"postgres:CREATE FUNCTION orvanta_charge(p_account BIGINT, p_report TEXT, p_owed BIGINT, "
            "p_scale BIGINT, p_now BIGINT, OUT outcome INTEGER, OUT vp BIGINT, OUT balance BIGINT) AS $$ "
            "DECLARE v_balance BIGINT; v_owed BIGINT; v_points BIGINT; "
            "BEGIN "
            "SELECT a.balance, a.owed_scaled + p_owed INTO v_balance, v_owed FROM accounts a "
            "WHERE a.id = p_account FOR UPDATE; "
            "IF NOT FOUND THEN outcome := 3; vp := 0; balance := 0; RETURN; END IF; "
            "IF p_report <> '' THEN "
            "SELECT r.vp_charged INTO vp FROM receipts r WHERE r.account_id = p_account AND r.report_id = "
            "p_report; "
            "IF FOUND THEN outcome := 1; balance := v_balance; RETURN; END IF; "
            "END IF; "
            "v_points := v_owed / p_scale; "
            "IF v_points > v_balance THEN outcome := 2; vp := 0; balance := v_balance; RETURN; END IF; "
            "UPDATE accounts SET balance = v_balance - v_points, owed_scaled = v_owed - v_points * p_scale "
            "WHERE id = p_account; "
            "IF p_report <> '' THEN INSERT INTO receipts (account_id, report_id, vp_charged, charged_at) "
            "VALUES (p_account, p_report, v_points, p_now); END IF; "
            "outcome := 0; vp := v_points; balance := v_balance - v_points; "
            "END $$ LANGUAGE plpgsql"_s,
        },
        {
            // Codes expire as rows (purged by time); strangers' guesses share one back-off per address;
            // clients that signed in before are remembered; a lane is booked before its provider call and
            // holds part of the balance until heartbeats settle it.
            u"CREATE INDEX sign_in_codes_sent ON sign_in_codes (sent_at)"_s,
            u"CREATE INDEX sign_in_codes_email ON sign_in_codes (email, sent_at)"_s,
            u"CREATE INDEX code_requests_email ON code_requests (email, requested_at)"_s,
            u"DELETE FROM sign_in_codes WHERE salt = ''"_s,
            u"CREATE TABLE sign_in_guesses (email TEXT PRIMARY KEY, guesses INTEGER NOT NULL, "
            "next_at BIGINT NOT NULL, last_at BIGINT NOT NULL)"_s,
            u"CREATE INDEX sign_in_guesses_last ON sign_in_guesses (last_at)"_s,
            u"CREATE TABLE known_clients (email TEXT NOT NULL, client TEXT NOT NULL, signed_in_at BIGINT NOT "
            "NULL, PRIMARY KEY (email, client))"_s,
            u"ALTER TABLE lane_grants ADD COLUMN hold_scaled BIGINT NOT NULL DEFAULT 0"_s,
            u"ALTER TABLE lane_grants ADD COLUMN used_scaled BIGINT NOT NULL DEFAULT 0"_s,
        },
        {
            // A code is tried only by the client that asked for it: no back-off is shared between clients.
            // Requests are kept a day for the daily limit; lanes are purged by their expiry.
            u"DROP TABLE sign_in_guesses"_s,
            u"CREATE INDEX code_requests_pair ON code_requests (email, client, requested_at)"_s,
            u"CREATE INDEX lane_grants_expiry ON lane_grants (expires_at)"_s,
        },
    };
    return steps;
}

QAtomicInteger<quint64> connectionCounter;

bool prepareSqliteFile(const QString& path, QString* error) {
    if (QFileInfo::exists(path))
        return true;
    // Created owner-only before SQLite opens it; its journal files take the same mode.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        *error = u"cannot create %1: %2"_s.arg(path, file.errorString());
        return false;
    }
    return true;
}
} // namespace

Database::Database(QString connectionName, Dialect dialect)
    : m_connectionName(std::move(connectionName))
    , m_dialect(dialect) {}

Database::~Database() {
    m_prepared.clear();
    QSqlDatabase::database(m_connectionName, false).close();
    QSqlDatabase::removeDatabase(m_connectionName);
}

std::unique_ptr<Database> Database::open(const QString& location, QString* error) {
    const QString name = u"orvanta-server-%1"_s.arg(connectionCounter.fetchAndAddRelaxed(1));
    std::unique_ptr<Database> database;
    if (location.startsWith(u"sqlite:")) {
        const QString path = location.mid(7);
        if (!prepareSqliteFile(path, error))
            return nullptr;
        database.reset(new Database(name, Dialect::sqlite));
        QSqlDatabase handle = QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
        handle.setDatabaseName(path);
        handle.setConnectOptions(u"QSQLITE_BUSY_TIMEOUT=10000"_s);
        if (!handle.open()) {
            *error = u"cannot open %1: %2"_s.arg(path, handle.lastError().text());
            return nullptr;
        }
        for (const QString& pragma :
             {u"PRAGMA journal_mode=WAL"_s, u"PRAGMA synchronous=NORMAL"_s, u"PRAGMA foreign_keys=ON"_s}) {
            if (!database->run(pragma)) {
                *error = u"cannot set up %1: %2"_s.arg(path, database->lastError());
                return nullptr;
            }
        }
        return database;
    }

    const QUrl url(location);
    if (!url.isValid() || (url.scheme() != u"postgresql" && url.scheme() != u"postgres")) {
        *error = u"not a sqlite: location or a postgresql:// URL"_s;
        return nullptr;
    }
    database.reset(new Database(name, Dialect::postgres));
    QSqlDatabase handle = QSqlDatabase::addDatabase(u"QPSQL"_s, name);
    QUrlQuery query(url);
    handle.setHostName(query.hasQueryItem(u"host"_s) ? query.queryItemValue(u"host"_s) : url.host());
    query.removeAllQueryItems(u"host"_s);
    if (url.port() > 0)
        handle.setPort(url.port());
    handle.setUserName(url.userName());
    handle.setPassword(url.password());
    handle.setDatabaseName(url.path().mid(1));
    QStringList options;
    for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded))
        options.append(key + u'=' + value);
    handle.setConnectOptions(options.join(u';'));
    if (!handle.open()) {
        // The message names host and database, never the password.
        *error = u"cannot connect to PostgreSQL at %1/%2: %3"_s.arg(handle.hostName(), handle.databaseName(),
                                                                    handle.lastError().text());
        return nullptr;
    }
    // Keeps "already exists, skipping" notices of the idempotent schema steps out of the log.
    if (!database->run(u"SET client_min_messages TO WARNING"_s)) {
        *error = u"cannot set up the PostgreSQL session: "_s + database->lastError();
        return nullptr;
    }
    return database;
}

Database::Rows Database::readAll(QSqlQuery& query) {
    Rows rows;
    rows.m_affected = query.numRowsAffected();
    const int columns = query.record().count();
    while (query.next()) {
        QVariantList row;
        row.reserve(columns);
        for (int column = 0; column < columns; ++column)
            row.append(query.value(column));
        rows.m_rows.append(row);
    }
    query.finish();
    return rows;
}

std::optional<Database::Rows> Database::failed(const QSqlQuery& query) {
    m_lastError = query.lastError().text();
    m_suspect = true;
    return std::nullopt;
}

std::optional<Database::Rows> Database::run(const QString& statement, const QVariantList& values) {
    // PostgreSQL cannot prepare transaction control or schema statements: those run as they are.
    if (values.isEmpty()) {
        QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
        if (!query.exec(statement))
            return failed(query);
        return readAll(query);
    }
    auto prepared = m_prepared.find(statement);
    if (prepared == m_prepared.end()) {
        QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
        if (!query.prepare(statement))
            return failed(query);
        prepared = m_prepared.insert(statement, query);
    }
    QSqlQuery& query = *prepared;
    for (qsizetype i = 0; i < values.size(); ++i)
        query.bindValue(static_cast<int>(i), values.at(i));
    if (!query.exec()) {
        std::optional<Rows> none = failed(query);
        // Prepared on a connection that may be gone: prepared afresh next time.
        m_prepared.erase(prepared);
        return none;
    }
    return readAll(query);
}

bool Database::alive() {
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    if (!query.exec(u"SELECT 1"_s)) {
        m_lastError = query.lastError().text();
        return false;
    }
    m_suspect = false;
    return true;
}

bool Database::transaction(const std::function<bool()>& work) {
    if (!run(m_dialect == Dialect::sqlite ? u"BEGIN IMMEDIATE"_s : u"BEGIN"_s))
        return false;
    if (work() && run(u"COMMIT"_s))
        return true;
    const QString reason = m_lastError;
    run(u"ROLLBACK"_s);
    m_lastError = reason;
    return false;
}

QString Database::lockRows() const {
    return m_dialect == Dialect::postgres ? u" FOR UPDATE"_s : QString();
}

int Database::newestSchemaVersion() {
    return static_cast<int>(migrations().size());
}

int Database::schemaVersion() {
    std::optional<Rows> query = run(u"SELECT version FROM schema_version"_s);
    if (!query)
        return -1;
    return query->next() ? query->value(0).toInt() : 0;
}

bool Database::migrate(QString* error) {
    // Several processes may start at once on one PostgreSQL database: one migrates, the others wait. (Even
    // CREATE TABLE IF NOT EXISTS fails when two run at once.) SQLite's write lock does the same.
    auto lockSchema = [this] {
        return m_dialect == Dialect::sqlite || run(u"SELECT pg_advisory_xact_lock(7261701)"_s).has_value();
    };
    if (!transaction([&] {
            return lockSchema() &&
                   run(u"CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)"_s).has_value();
        })) {
        *error = u"cannot create the schema version table: "_s + m_lastError;
        return false;
    }
    const QString serial =
        m_dialect == Dialect::sqlite ? u"INTEGER PRIMARY KEY"_s : u"BIGSERIAL PRIMARY KEY"_s;
    for (int target = 1; target <= newestSchemaVersion(); ++target) {
        bool newer = false;
        const bool done = transaction([&] {
            if (!lockSchema())
                return false;
            std::optional<Rows> current = run(u"SELECT version FROM schema_version"_s + lockRows());
            if (!current)
                return false;
            const int version = current->next() ? current->value(0).toInt() : 0;
            if (version > newestSchemaVersion()) {
                newer = true;
                return false;
            }
            if (version >= target)
                return true;
            for (QString statement : migrations().at(target - 1)) {
                // "postgres:" marks a step of PostgreSQL's only.
                if (statement.startsWith(u"postgres:")) {
                    if (m_dialect != Dialect::postgres)
                        continue;
                    statement.remove(0, 9);
                }
                if (!run(statement.replace(u"%ID%"_s, serial)))
                    return false;
            }
            return version == 0
                       ? run(u"INSERT INTO schema_version (version) VALUES (?)"_s, {target}).has_value()
                       : run(u"UPDATE schema_version SET version = ?"_s, {target}).has_value();
        });
        if (newer) {
            *error = u"the database was written by a newer orvanta-server (schema version above %1)"_s.arg(
                newestSchemaVersion());
            return false;
        }
        if (!done) {
            *error = u"cannot bring the schema to version %1: %2"_s.arg(target).arg(m_lastError);
            return false;
        }
    }
    return true;
}

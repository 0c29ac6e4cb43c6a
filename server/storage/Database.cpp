#include "Database.h"

#include <QAtomicInteger>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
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

std::optional<QSqlQuery> Database::run(const QString& statement, const QVariantList& values) {
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    // PostgreSQL cannot prepare transaction control or schema statements: those run as they are.
    if (values.isEmpty()) {
        if (!query.exec(statement)) {
            m_lastError = query.lastError().text();
            return std::nullopt;
        }
        return query;
    }
    if (!query.prepare(statement)) {
        m_lastError = query.lastError().text();
        return std::nullopt;
    }
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec()) {
        m_lastError = query.lastError().text();
        return std::nullopt;
    }
    return query;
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
    std::optional<QSqlQuery> query = run(u"SELECT version FROM schema_version"_s);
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
            std::optional<QSqlQuery> current = run(u"SELECT version FROM schema_version"_s + lockRows());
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

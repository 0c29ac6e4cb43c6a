#pragma once

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>

// One connection to the server's store, used by one thread only: a SQLite file (WAL journal, created on first
// use) or a PostgreSQL database given by URL. Several server processes may share a PostgreSQL database:
// everything that must happen once (charging a receipt, the schema migrations) is decided by the database's
// constraints and transactions, never by this process's memory.
class Database {
public:
    enum class Dialect { sqlite, postgres };

    // `location` is "sqlite:<path>" or a postgresql:// URL (user, password, host, port, database name;
    // query items are passed on as connection options, "host" may name a socket folder).
    static std::unique_ptr<Database> open(const QString& location, QString* error);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    Dialect dialect() const { return m_dialect; }

    // A statement's result, read whole so the statement is finished at once (an unfinished one would keep
    // SQLite's read transaction open).
    class Rows {
    public:
        bool next() { return ++m_at < m_rows.size(); }
        QVariant value(int column) const { return m_rows.at(m_at).at(column); }
        bool isNull(int column) const { return value(column).isNull(); }
        int numRowsAffected() const { return m_affected; }

    private:
        friend class Database;
        QList<QVariantList> m_rows;
        qsizetype m_at = -1;
        int m_affected = 0;
    };

    // Brings the schema to the newest version, one numbered step at a time, each in its own transaction.
    bool migrate(QString* error);
    int schemaVersion();
    static int newestSchemaVersion();

    // Runs `statement` with `values` bound in order; nullopt (and the driver's message in lastError())
    // when it fails. A statement with values is prepared once per connection and kept: the driver would
    // otherwise prepare, run and deallocate it, three round trips instead of one.
    std::optional<Rows> run(const QString& statement, const QVariantList& values = {});
    QString lastError() const { return m_lastError; }
    // Whether a statement failed since the connection was opened or last found working: the caller asks the
    // server (alive()) before trusting it again.
    bool suspect() const { return m_suspect; }
    // One round trip: false when the connection is gone (the server restarted, the backend was ended).
    bool alive();

    // Runs `work` in a write transaction: committed when it returns true, rolled back otherwise or when
    // committing fails. SQLite takes the write lock at the start, so two writers never deadlock on an
    // upgrade.
    bool transaction(const std::function<bool()>& work);
    // " FOR UPDATE" on PostgreSQL (row lock until the transaction ends); SQLite's write lock covers it.
    QString lockRows() const;

private:
    Database(QString connectionName, Dialect dialect);

    std::optional<Rows> failed(const QSqlQuery& query);
    static Rows readAll(QSqlQuery& query);

    QString m_connectionName;
    Dialect m_dialect;
    QString m_lastError;
    bool m_suspect = false;
    QHash<QString, QSqlQuery> m_prepared;
};

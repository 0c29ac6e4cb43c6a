#pragma once

#include <QString>
#include <QTemporaryDir>

// A PostgreSQL server of Debian's package, started for the tests in its own temporary folder on a free
// loopback port (trust authentication, superuser "orvanta") and stopped with the object. PostgreSQL refuses
// to run as root: under root the server runs as the unprivileged user "nobody".
class PrivatePostgres {
public:
    PrivatePostgres();
    ~PrivatePostgres();
    PrivatePostgres(const PrivatePostgres&) = delete;
    PrivatePostgres& operator=(const PrivatePostgres&) = delete;

    // Empty when the server runs, else why not.
    QString error() const { return m_error; }
    // A new, empty database; its postgresql:// URL, or empty on failure.
    QString createDatabase(const QString& name);
    // Stops the server with pg_ctl's shutdown mode ("fast" ends the sessions, "immediate" kills them), and
    // starts it again on the same port.
    bool stop(const QString& mode);
    bool start();
    // Ends every session on `name` from the server side, as an administrator or a crashed backend would.
    bool terminateSessions(const QString& name);

private:
    bool runTool(const QString& tool, const QStringList& arguments, QString* output = nullptr);

    QTemporaryDir m_folder;
    QString m_binaries;
    quint16 m_port = 0;
    bool m_started = false;
    QString m_error;
};

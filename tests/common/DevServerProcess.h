#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QUrl>

// One orvanta-devserver on a free loopback port for the life of the object, with its test control unless
// told otherwise. It ends with the test process, even when that process is killed.
class DevServerProcess {
public:
    enum class Control { served, absent };

    explicit DevServerProcess(const QStringList& arguments = {}, Control control = Control::served);
    ~DevServerProcess();
    DevServerProcess(const DevServerProcess&) = delete;
    DevServerProcess& operator=(const DevServerProcess&) = delete;

    bool isRunning() const { return m_url.isValid(); }
    // Empty when the server listens, else why not.
    QString error() const { return m_error; }
    // http://127.0.0.1:PORT
    QUrl url() const { return m_url; }
    // ws://127.0.0.1:PORT, the engine endpoints' own port
    QUrl engineUrl() const { return m_engineUrl; }

    // POST /control/<action>; the answer's JSON object, empty on failure (bounded wait).
    QJsonObject control(const QString& action, const QJsonObject& body = {});
    // Arms a fault (see the devserver's README).
    void fault(const QJsonObject& description) { control(QStringLiteral("fault"), description); }
    // Requests received so far ({"path", "authorization", "body"}), and forgets them.
    QJsonArray takeReceived();
    // The sign-in code the server printed for `email` most recently, waiting for it to appear.
    QString codeFor(const QString& email);
    // A fresh token of the account `email`, created with `balance` VP.
    QString signIn(const QString& email, qint64 balance);
    // The account's balance, or -1 when the server did not answer.
    qint64 balance(const QString& email);
    // Stops with SIGTERM; the exit code, or -1 when it crashed or had to be killed.
    int stop();

private:
    QProcess m_process;
    QUrl m_url;
    QUrl m_engineUrl;
    QString m_error;
    QByteArray m_output;
};

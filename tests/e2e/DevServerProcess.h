#pragma once

#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QUrl>

// orvanta-devserver as a child process on a free loopback port, with its test-control interface.
class DevServerProcess {
public:
    explicit DevServerProcess(const QStringList& extraArguments = {});
    ~DevServerProcess();
    DevServerProcess(const DevServerProcess&) = delete;
    DevServerProcess& operator=(const DevServerProcess&) = delete;

    // Empty when the server listens, else why not.
    QString error() const { return m_error; }
    QUrl url() const { return m_url; }

    // POST /control/<action>; the answer's JSON object, empty on failure (bounded wait).
    QJsonObject control(const QString& action, const QJsonObject& body = {});
    // A fresh token of the account `email`, created with `balance` VP.
    QString signIn(const QString& email, qint64 balance);
    // The account's balance, or -1 when the server did not answer.
    qint64 balance(const QString& email);

private:
    QProcess m_process;
    QUrl m_url;
    QString m_error;
};

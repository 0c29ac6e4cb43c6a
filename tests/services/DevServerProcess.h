#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QUrl>

// One orvanta-devserver on a free loopback port for the life of the object, with its test control.
class DevServerProcess {
public:
    explicit DevServerProcess(const QStringList& arguments = {});
    ~DevServerProcess();

    bool isRunning() const { return m_url.isValid(); }
    // http://127.0.0.1:PORT
    QUrl url() const { return m_url; }
    // POST /control/<action>; the answer's JSON object (empty on failure).
    QJsonObject control(const QString& action, const QJsonObject& body = {});
    // Arms a fault (see the devserver's README).
    void fault(const QJsonObject& description) { control(QStringLiteral("fault"), description); }
    // Requests received so far ({"path", "authorization", "body"}), and forgets them.
    QJsonArray takeReceived();
    // The sign-in code the server printed for `email` most recently, waiting for it to appear.
    QString codeFor(const QString& email);

private:
    QProcess m_process;
    QUrl m_url;
    QByteArray m_output;
};

// Runs the event loop until `done` holds (true) or a generous safety limit passes (false).
bool waitUntil(const std::function<bool()>& done);

#pragma once

#include "EventLoopWait.h"

#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QUrl>

#include <functional>

// One orvanta-server child process with its configuration file in `folder`, on a free loopback port.
class ServerProcess {
public:
    enum class Start { waitUntilListening, inBackground };

    // Writes `config` (its "listen" forced to 127.0.0.1:0) to folder/config.json and starts the server with
    // `environment` added to this process's environment. Check error() for the outcome; a server started in
    // the background is waited for with waitUntilListening().
    // `openFiles`: the server's open-file limit, soft and hard (0: this process's).
    ServerProcess(const QString& folder, QJsonObject config, const QProcessEnvironment& environment = {},
                  Start start = Start::waitUntilListening, quint64 openFiles = 0);
    void waitUntilListening();
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // Empty when the server listens, else why not (its standard error included).
    QString error() const { return m_error; }
    QUrl url() const { return m_url; }
    // The server's resident memory in KiB (VmRSS), or -1.
    qint64 residentKiB() const;
    // Everything the server wrote to its log so far.
    QString log();
    // The single-user mode's sign-in code for `email`, waiting for it; empty when none came.
    QString codeFor(const QString& email);
    // Stops with SIGTERM; the exit code, or -1 when it crashed or had to be killed. The log stays readable.
    int stop();

    // A configuration with both lanes pointing at `provider` (a loopback base URL), keys from the
    // environment variables TEST_GEMINI_KEY and TEST_QWEN_KEY, and the store in `folder`.
    static QJsonObject config(const QUrl& provider,
                              const QString& database = QStringLiteral("sqlite:server.sqlite"));
    static QProcessEnvironment keys();
    // Runs the program with `arguments` to the end; exit code, standard output and error.
    struct Run {
        int exitCode = -1;
        QString output;
        QString errors;
    };
    static Run run(const QStringList& arguments, const QProcessEnvironment& environment = {});

private:
    QProcess m_process;
    QUrl m_url;
    QString m_error;
    QByteArray m_output;
};

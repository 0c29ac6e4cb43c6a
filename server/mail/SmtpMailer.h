#pragma once

#include "server/config/ServerConfig.h"
#include "server/mail/CodeMailer.h"

#include <QObject>
#include <QThreadPool>

// Sends sign-in codes through the operator's mail server with libcurl: STARTTLS required on smtp:// unless
// the relay is on loopback, implicit TLS on smtps://, optional login. Each mail is sent on a worker thread
// (libcurl blocks); the outcome comes back on the calling thread.
class SmtpMailer final : public QObject, public CodeMailer {
    Q_OBJECT
public:
    explicit SmtpMailer(ServerConfig::Smtp settings, QObject* parent = nullptr);
    ~SmtpMailer() override;

    void send(const QString& email, const QString& code, const QString& language, Done done) override;

    // The whole message, headers included, with CRLF line ends.
    static QByteArray message(const QString& from, const QString& to, const QString& code,
                              const QString& language);
    static constexpr int kTimeoutSeconds = 30;

private:
    // Runs on a worker thread; empty on success, else libcurl's reason.
    static QString deliver(const ServerConfig::Smtp& settings, const QString& to, const QByteArray& message);

    ServerConfig::Smtp m_settings;
    QThreadPool m_workers;
};

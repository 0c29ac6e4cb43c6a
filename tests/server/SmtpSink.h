#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTcpServer>

// A mail server on loopback that speaks enough ESMTP for a client to log in (AUTH PLAIN) and hand over a
// message, and keeps what it was given. Recipients can be refused (550) to see a client report it, and the
// greeting held back to play a slow relay.
class SmtpSink final : public QObject {
    Q_OBJECT
public:
    struct Mail {
        QString login; // "user\0password" decoded, as AUTH PLAIN carried it
        QString from;
        QStringList to;
        QByteArray data;
    };

    explicit SmtpSink(QObject* parent = nullptr);
    quint16 port() const { return m_server.serverPort(); }
    const QList<Mail>& mails() const { return m_mails; }
    void setRefuseRecipients(bool refuse) { m_refuse = refuse; }
    void setGreetingDelayMs(int delay) { m_greetingDelayMs = delay; }

private:
    void serve(QTcpSocket* socket);

    QTcpServer m_server;
    QList<Mail> m_mails;
    bool m_refuse = false;
    int m_greetingDelayMs = 0;
};

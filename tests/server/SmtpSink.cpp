#include "SmtpSink.h"

#include <QTcpSocket>
#include <QTimer>

#include <memory>

SmtpSink::SmtpSink(QObject* parent)
    : QObject(parent) {
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection())
            serve(socket);
    });
}

void SmtpSink::serve(QTcpSocket* socket) {
    struct Session {
        Mail mail;
        bool inData = false;
        bool awaitingLogin = false;
        QByteArray buffer;
    };
    auto session = std::make_shared<Session>();
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    // A slow relay greets late, as one across the internet does.
    QTimer::singleShot(m_greetingDelayMs, socket, [socket] { socket->write("220 sink.test ESMTP\r\n"); });
    connect(socket, &QTcpSocket::readyRead, socket, [this, socket, session] {
        session->buffer += socket->readAll();
        qsizetype end;
        while ((end = session->buffer.indexOf("\r\n")) >= 0) {
            const QByteArray line = session->buffer.left(end);
            session->buffer.remove(0, end + 2);
            if (session->inData) {
                if (line == ".") {
                    session->inData = false;
                    m_mails.append(session->mail);
                    socket->write("250 2.0.0 queued\r\n");
                } else {
                    session->mail.data += (line.startsWith("..") ? line.mid(1) : line) + "\r\n";
                }
                continue;
            }
            if (session->awaitingLogin) {
                session->awaitingLogin = false;
                session->mail.login = QString::fromUtf8(QByteArray::fromBase64(line)).mid(1);
                socket->write("235 2.7.0 authenticated\r\n");
                continue;
            }
            const QByteArray verb = line.split(' ').first().toUpper();
            if (verb == "EHLO" || verb == "HELO") {
                socket->write("250-sink.test\r\n250-AUTH PLAIN\r\n250 8BITMIME\r\n");
            } else if (verb == "AUTH") {
                const QList<QByteArray> words = line.split(' ');
                if (words.size() >= 3) {
                    session->mail.login = QString::fromUtf8(QByteArray::fromBase64(words.at(2))).mid(1);
                    socket->write("235 2.7.0 authenticated\r\n");
                } else {
                    session->awaitingLogin = true;
                    socket->write("334 \r\n");
                }
            } else if (verb == "MAIL") {
                session->mail.from = QString::fromUtf8(line.mid(line.indexOf(':') + 1)).trimmed();
                socket->write("250 2.1.0 ok\r\n");
            } else if (verb == "RCPT") {
                if (m_refuse) {
                    socket->write("550 5.1.1 no such mailbox\r\n");
                } else {
                    session->mail.to.append(QString::fromUtf8(line.mid(line.indexOf(':') + 1)).trimmed());
                    socket->write("250 2.1.5 ok\r\n");
                }
            } else if (verb == "DATA") {
                session->inData = true;
                socket->write("354 go ahead\r\n");
            } else if (verb == "QUIT") {
                socket->write("221 2.0.0 bye\r\n");
                socket->disconnectFromHost();
            } else {
                socket->write("250 ok\r\n");
            }
        }
    });
}

/*
 * Accepts engine connections on a loopback port and checks each HTTP head before any WebSocket
 * handshake, so that refusals can be plain HTTP answers. A socket waits in readHead() until its
 * head is complete, then is either refused or passed to the WebSocket server. Once upgraded, it
 * comes back through acceptWebSockets() and goes to the handler.
 */
#include "devserver/EngineListener.h"

#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>

using namespace Qt::StringLiterals;

namespace {
// The value of header `name` (lower-case) in a head of CRLF lines; empty when absent.
QByteArray headerValue(const QList<QByteArray>& lines, const QByteArray& name) {
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0 && lines[i].left(colon).trimmed().toLower() == name)
            return lines[i].mid(colon + 1).trimmed();
    }
    return {};
}
} // namespace

EngineListener::EngineListener(QObject* parent)
    : QObject(parent)
    , m_webSockets(u"orvanta-devserver"_s, QWebSocketServer::NonSecureMode) {
    connect(&m_tcp, &QTcpServer::newConnection, this, &EngineListener::acceptConnections);
    connect(&m_webSockets, &QWebSocketServer::newConnection, this, &EngineListener::acceptWebSockets);
}

quint16 EngineListener::listen(const QHostAddress& address, quint16 port) {
    if (!address.isLoopback() || !m_tcp.listen(address, port))
        return 0;
    return m_tcp.serverPort();
}

void EngineListener::acceptConnections() {
    // One signal may stand for several waiting connections, so the queue is drained.
    while (QTcpSocket* socket = m_tcp.nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readHead(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // A client that never finishes its head is closed (the timer goes when the socket is upgraded).
        auto* deadline = new QTimer(socket);
        deadline->setSingleShot(true);
        connect(deadline, &QTimer::timeout, socket, &QTcpSocket::abort);
        deadline->start(kHeadTimeoutMs);
    }
}

void EngineListener::readHead(QTcpSocket* socket) {
    // Only peeked: the WebSocket server reads the same head again for its handshake.
    const QByteArray buffered = socket->peek(kMaxHeadBytes + 1);
    const qsizetype end = buffered.indexOf("\r\n\r\n");
    // Runs again on each arrival, from the first byte, until the blank line is there. The peek
    // asks for one byte over the limit, which tells a head that is too long from one that is
    // merely unfinished.
    if (end < 0) {
        if (buffered.size() > kMaxHeadBytes)
            refuse(socket, 431, "Request Header Fields Too Large", "header_too_large");
        return;
    }
    const QList<QByteArray> lines = buffered.left(end).split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    if (requestLine.size() != 3 || !requestLine[1].startsWith('/'))
        return refuse(socket, 400, "Bad Request", "bad_request");
    if (headerValue(lines, "upgrade").compare("websocket", Qt::CaseInsensitive) != 0)
        return refuse(socket, 404, "Not Found", "not_found");
    if (!m_handler) {
        socket->abort();
        return;
    }
    // The full address is rebuilt so the gate can read the path and query; the authorization
    // header is passed beside it, empty when absent.
    const QUrl url = QUrl::fromEncoded("ws://" + headerValue(lines, "host") + requestLine[1]);
    if (!url.isValid() || (m_gate && !m_gate(url, headerValue(lines, "authorization"))))
        return refuse(socket, 401, "Unauthorized", "unauthorized");
    // Everything set up for the head phase is undone before the handover. A remaining readyRead
    // connection would parse frames as a head, the deleteLater would compete with the new owner,
    // and the timer would abort a live session.
    disconnect(socket, nullptr, this, nullptr);
    disconnect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    delete socket->findChild<QTimer*>(QString(), Qt::FindDirectChildrenOnly);
    // The WebSocket server owns the socket from here (its own handshake time-out included).
    m_webSockets.handleConnection(socket);
}

void EngineListener::refuse(QTcpSocket* socket, int status, const QByteArray& reason,
                            const QByteArray& code) {
    const QByteArray body = R"({"error":")" + code + R"("})";
    socket->write("HTTP/1.1 " + QByteArray::number(status) + ' ' + reason +
                  "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) +
                  "\r\nConnection: close\r\n\r\n" + body);
    // Nothing more is read: what follows a refused head is not looked at.
    QObject::disconnect(socket, &QTcpSocket::readyRead, nullptr, nullptr);
    // Closes only after the written answer has gone out; the disconnected signal then deletes the
    // socket. The head deadline still runs, so a peer that stalls the closing is aborted.
    socket->disconnectFromHost();
}

void EngineListener::acceptWebSockets() {
    while (m_webSockets.hasPendingConnections()) {
        QWebSocket* socket = m_webSockets.nextPendingConnection();
        if (socket == nullptr)
            continue;
        // Checked again because the handshake ends later than the check in readHead(), and the
        // handler may have been replaced by an empty one meanwhile.
        if (m_handler) {
            m_handler(socket);
            continue;
        }
        socket->close(QWebSocketProtocol::CloseCodeGoingAway, u"no engine here"_s);
        socket->deleteLater();
    }
}

#include "RawHttpServer.h"

#include <QTcpSocket>

#include <memory>
#include <sys/socket.h>

using namespace Qt::StringLiterals;

namespace {
// The length of the request's body, from its headers.
qsizetype contentLength(const QByteArray& headers) {
    for (const QByteArray& line : headers.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (trimmed.toLower().startsWith("content-length:"))
            return trimmed.mid(15).trimmed().toLongLong();
    }
    return 0;
}
} // namespace

RawHttpServer::RawHttpServer(Reply reply)
    : m_reply(reply) {
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection())
            serve(socket);
    });
}

QUrl RawHttpServer::url() const {
    return QUrl(u"http://127.0.0.1:%1"_s.arg(m_server.serverPort()));
}

void RawHttpServer::serve(QTcpSocket* socket) {
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    auto received = std::make_shared<QByteArray>();
    auto reading = std::make_shared<QMetaObject::Connection>();
    *reading = connect(socket, &QTcpSocket::readyRead, this, [this, socket, received, reading] {
        *received += socket->readAll();
        const qsizetype headersEnd = received->indexOf("\r\n\r\n");
        if (headersEnd < 0 || received->size() < headersEnd + 4 + contentLength(received->left(headersEnd)))
            return;
        // Whatever follows on this connection is ignored.
        disconnect(*reading);
        ++m_requestsSeen;
        answer(socket);
    });
}

void RawHttpServer::answer(QTcpSocket* socket) {
    const QByteArray partial =
        "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 64\r\n\r\n"
        "{\"vp_charged\":3,\"velk_points\":";
    switch (m_reply) {
    case Reply::cutShort:
        socket->write(partial);
        socket->disconnectFromHost();
        break;
    case Reply::stall:
        socket->write(partial);
        break;
    case Reply::resetAfterHeaders: {
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 64\r\n\r\n");
        socket->flush();
        // A zero linger time turns the close into a reset.
        const linger reset{1, 0};
        ::setsockopt(static_cast<int>(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &reset,
                     sizeof reset);
        socket->abort();
        break;
    }
    case Reply::garbageAfterHeaders:
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Encoding: gzip\r\n"
                      "Content-Length: 24\r\n\r\nthis is not gzip at all!");
        socket->disconnectFromHost();
        break;
    case Reply::closeAfterRequest:
        socket->disconnectFromHost();
        break;
    }
}

#include "RawConnection.h"

#include <QDeadlineTimer>
#include <QRegularExpression>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

RawConnection::RawConnection(quint16 port, const QString& from) {
    m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_socket < 0)
        return;
    const int on = 1;
    ::setsockopt(m_socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    if (!from.isEmpty()) {
        ::inet_pton(AF_INET, from.toLatin1().constData(), &address.sin_addr);
        if (::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(m_socket);
            m_socket = -1;
            return;
        }
    }
    address.sin_port = htons(port);
    ::inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    if (::connect(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(m_socket);
        m_socket = -1;
    }
}

RawConnection::~RawConnection() {
    if (m_socket >= 0)
        ::close(m_socket);
}

bool RawConnection::send(const QByteArray& bytes) {
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        const ssize_t written = ::send(m_socket, bytes.constData() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        sent += written;
    }
    return true;
}

bool RawConnection::sendByteByByte(const QByteArray& bytes) {
    for (const char byte : bytes) {
        if (!send(QByteArray(1, byte)))
            return false;
    }
    return true;
}

QByteArray RawConnection::readUntilClosed(int seconds) {
    QByteArray answer;
    const QDeadlineTimer limit(seconds * 1000);
    while (!m_closed && !limit.hasExpired()) {
        pollfd entry{m_socket, POLLIN, 0};
        if (::poll(&entry, 1, static_cast<int>(std::min<qint64>(limit.remainingTime(), 200))) <= 0)
            continue;
        char buffer[65536];
        const ssize_t got = ::recv(m_socket, buffer, sizeof buffer, 0);
        if (got > 0)
            answer.append(buffer, got);
        else if (got == 0 || errno != EINTR)
            m_closed = true;
    }
    return answer;
}

bool RawConnection::closedByServer() {
    if (m_closed)
        return true;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::recv(m_socket, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got > 0)
            continue;
        if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
            m_closed = true;
        return m_closed;
    }
}

QList<int> RawConnection::statuses(const QByteArray& answer) {
    static const QRegularExpression statusLine(QStringLiteral("HTTP/1\\.[01] (\\d{3}) "));
    QList<int> found;
    QRegularExpressionMatchIterator matches = statusLine.globalMatch(QString::fromLatin1(answer));
    while (matches.hasNext())
        found.append(matches.next().captured(1).toInt());
    return found;
}

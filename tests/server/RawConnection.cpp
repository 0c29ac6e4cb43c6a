#include "RawConnection.h"

#include <QDeadlineTimer>
#include <QRegularExpression>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

RawConnection::RawConnection(quint16 port, const QString& from, Security security) {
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
        return;
    }
    ::fcntl(m_socket, F_SETFL, ::fcntl(m_socket, F_GETFL) | O_NONBLOCK);
    if (security == Security::plain)
        return;
    gnutls_certificate_allocate_credentials(&m_credentials);
    gnutls_init(&m_tls, GNUTLS_CLIENT | GNUTLS_NONBLOCK | GNUTLS_NO_SIGNAL);
    gnutls_set_default_priority(m_tls);
    gnutls_credentials_set(m_tls, GNUTLS_CRD_CERTIFICATE, m_credentials);
    gnutls_transport_set_int(m_tls, m_socket);
    const QDeadlineTimer limit(10000);
    int result = GNUTLS_E_AGAIN;
    while (!limit.hasExpired() && (result == GNUTLS_E_AGAIN || result == GNUTLS_E_INTERRUPTED)) {
        result = gnutls_handshake(m_tls);
        if (result == GNUTLS_E_AGAIN)
            await(gnutls_record_get_direction(m_tls) == 1 ? POLLOUT : POLLIN, 200);
    }
    if (result != GNUTLS_E_SUCCESS) {
        ::close(m_socket);
        m_socket = -1;
    }
}

RawConnection::~RawConnection() {
    if (m_tls != nullptr)
        gnutls_deinit(m_tls);
    if (m_credentials != nullptr)
        gnutls_certificate_free_credentials(m_credentials);
    if (m_socket >= 0)
        ::close(m_socket);
}

bool RawConnection::await(short events, int ms) {
    pollfd entry{m_socket, events, 0};
    return ::poll(&entry, 1, ms) > 0;
}

qsizetype RawConnection::readSome(char* into, qsizetype size) {
    if (m_tls != nullptr) {
        const ssize_t got = gnutls_record_recv(m_tls, into, static_cast<size_t>(size));
        if (got == GNUTLS_E_AGAIN || got == GNUTLS_E_INTERRUPTED)
            return 0;
        return got > 0 ? got : -1;
    }
    const ssize_t got = ::recv(m_socket, into, static_cast<size_t>(size), 0);
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        return 0;
    return got > 0 ? got : -1;
}

qsizetype RawConnection::writeSome(const char* from, qsizetype size) {
    if (m_tls != nullptr) {
        const ssize_t written = gnutls_record_send(m_tls, from, static_cast<size_t>(size));
        if (written == GNUTLS_E_AGAIN || written == GNUTLS_E_INTERRUPTED)
            return 0;
        return written > 0 ? written : -1;
    }
    const ssize_t written = ::send(m_socket, from, static_cast<size_t>(size), MSG_NOSIGNAL);
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        return 0;
    return written > 0 ? written : -1;
}

bool RawConnection::send(const QByteArray& bytes) {
    const QDeadlineTimer limit(10000);
    for (qsizetype sent = 0; sent < bytes.size();) {
        // Offered again as it was when nothing went: GnuTLS holds the record it could not send yet.
        const qsizetype written = writeSome(bytes.constData() + sent, bytes.size() - sent);
        if (written < 0)
            return false;
        if (written == 0) {
            if (limit.hasExpired())
                return false;
            await(POLLOUT, 200);
            continue;
        }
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
        char buffer[65536];
        const qsizetype got = readSome(buffer, sizeof buffer);
        if (got > 0)
            answer.append(buffer, got);
        else if (got < 0)
            m_closed = true;
        else
            await(POLLIN, static_cast<int>(std::min<qint64>(limit.remainingTime(), 200)));
    }
    return answer;
}

bool RawConnection::closedByServer() {
    if (m_closed)
        return true;
    char buffer[4096];
    for (;;) {
        const qsizetype got = readSome(buffer, sizeof buffer);
        if (got > 0)
            continue;
        m_closed = got < 0;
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

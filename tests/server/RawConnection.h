#pragma once

#include <QByteArray>
#include <QString>

#include <gnutls/gnutls.h>

// A TCP connection to a loopback server for requests no HTTP client would send: bytes as given, one at a
// time, from a chosen loopback address, and a read to the server's close. Over TLS the bytes go in records
// of their own per send (the server's certificate is not checked: the bytes are what is tested).
class RawConnection {
public:
    enum class Security { plain, tls };

    // Connects to 127.0.0.1:`port` from `from` (any 127.x.y.z; empty: the system's choice), and shakes hands
    // when `security` is TLS.
    explicit RawConnection(quint16 port, const QString& from = {}, Security security = Security::plain);
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool isConnected() const { return m_socket >= 0; }
    // False when the server closed or reset the connection meanwhile.
    bool send(const QByteArray& bytes);
    // Each byte in a send of its own.
    bool sendByteByByte(const QByteArray& bytes);
    // Everything the server sends until it closes; stops after a safety limit of `seconds`.
    QByteArray readUntilClosed(int seconds = 10);
    // Whether the server has closed (or reset) the connection, without waiting.
    bool closedByServer();
    // The statuses of the responses in `answer`, in order.
    static QList<int> statuses(const QByteArray& answer);

private:
    // Waits up to `ms` for the socket to be ready as GnuTLS (or plain reading) needs; false when not.
    bool await(short events, int ms);
    // One read without waiting: > 0 bytes, 0 nothing yet, < 0 the end.
    qsizetype readSome(char* into, qsizetype size);
    // One write without waiting: > 0 bytes sent, 0 none yet, < 0 the end.
    qsizetype writeSome(const char* from, qsizetype size);

    int m_socket = -1;
    bool m_closed = false;
    gnutls_session_t m_tls = nullptr;
    gnutls_certificate_credentials_t m_credentials = nullptr;
};

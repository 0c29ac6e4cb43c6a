#pragma once

#include <QByteArray>
#include <QString>

// A plain TCP connection to a loopback server for requests no HTTP client would send: bytes as given, one
// at a time, from a chosen loopback address, and a read to the server's close.
class RawConnection {
public:
    // Connects to 127.0.0.1:`port` from `from` (any 127.x.y.z; empty: the system's choice).
    explicit RawConnection(quint16 port, const QString& from = {});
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
    int m_socket = -1;
    bool m_closed = false;
};

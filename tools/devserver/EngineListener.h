#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QTcpServer>
#include <QUrl>
#include <QWebSocketServer>

#include <functional>

class QTcpSocket;
class QWebSocket;

// The engine endpoints' own loopback port (the HTTP front serves the API on another). Each connection's
// upgrade head is read whole (bounded in size and time) and put to the gate, which sees the target and the
// Authorization header: an admitted one is upgraded by QWebSocketServer and handed to the handler, a refused
// one is answered 401 (as a real engine refuses a bad, expired or spent credential, before any frame), a
// request that is no upgrade 404, and each is closed. Lives on the thread that built it.
class EngineListener final : public QObject {
    Q_OBJECT
public:
    using Gate = std::function<bool(const QUrl& url, const QByteArray& authorization)>;
    // Takes ownership of the socket.
    using Handler = std::function<void(QWebSocket*)>;

    explicit EngineListener(QObject* parent = nullptr);

    void setGate(Gate gate) { m_gate = std::move(gate); }
    void setHandler(Handler handler) { m_handler = std::move(handler); }
    // Returns the bound port, or 0 when the address is not loopback or cannot be bound.
    quint16 listen(const QHostAddress& address, quint16 port);

    static constexpr qsizetype kMaxHeadBytes = 16 * 1024;
    static constexpr int kHeadTimeoutMs = 10000;

private:
    void acceptConnections();
    void readHead(QTcpSocket* socket);
    static void refuse(QTcpSocket* socket, int status, const QByteArray& reason, const QByteArray& code);
    void acceptWebSockets();

    QTcpServer m_tcp;
    QWebSocketServer m_webSockets;
    Gate m_gate;
    Handler m_handler;
};

#pragma once

#include "common/ApiReply.h"
#include "devserver/Backend.h"
#include "devserver/FaultSwitches.h"

#include <QAbstractHttpServer>
#include <QHostAddress>

#include <functional>

class QHttpServerResponder;
class QWebSocket;

// The development backend's HTTP server, on loopback only:
//   /api/…, /desktop-api/…   the backend (Backend), subject to the armed faults;
//   /control/…               test control, with enableControl() only (loopback peers only; see control());
//   WebSocket upgrades       handed to the engine handler (the engine simulator), refused without one;
//                            an upgrade its gate refuses is answered 401.
class DevServer final : public QAbstractHttpServer {
    Q_OBJECT
public:
    // Takes ownership of the socket.
    using WebSocketHandler = std::function<void(QWebSocket*)>;
    // Decides at the HTTP upgrade, from the address and the Authorization header, whether the socket opens.
    using WebSocketGate = std::function<bool(const QUrl& url, const QByteArray& authorization)>;
    // Answers "/control/engine/<action>".
    using EngineControlHandler = std::function<ApiReply(const QString& action, const QJsonObject& body)>;

    explicit DevServer(Backend::Options options, QObject* parent = nullptr);

    bool load(QString* error) { return m_backend.load(error); }
    // Listens on a loopback address; returns the port, or 0 on failure.
    quint16 start(const QHostAddress& address, quint16 port);

    Backend& backend() { return m_backend; }
    EngineGrants& grants() { return m_backend.grants(); }
    void setWebSocketHandler(WebSocketHandler handler) { m_webSocketHandler = std::move(handler); }
    void setWebSocketGate(WebSocketGate gate) { m_webSocketGate = std::move(gate); }
    void setEngineControlHandler(EngineControlHandler handler) { m_engineControl = std::move(handler); }
    // Serves "/control/*" (it hands out codes and tokens and changes balances: for tests and the demo
    // only); without it those paths are not found.
    void enableControl() { m_controlEnabled = true; }

    static constexpr qsizetype kMaxBodyBytes = 256 * 1024;

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    void handleApi(const QHttpServerRequest& request, QTcpSocket* socket, const QString& path);
    ApiReply control(const QString& action, const QJsonObject& body);
    void acceptWebSockets();
    static void send(QHttpServerResponder& responder, const ApiReply& reply);
    static void resetConnection(QTcpSocket* socket);
    bool isEngineUpgrade(const QHttpServerRequest& request) const;

    Backend m_backend;
    FaultSwitches m_faults;
    WebSocketHandler m_webSocketHandler;
    WebSocketGate m_webSocketGate;
    EngineControlHandler m_engineControl;
    bool m_controlEnabled = false;
};

#pragma once

#include "common/ApiReply.h"
#include "devserver/Backend.h"
#include "devserver/EngineListener.h"
#include "devserver/FaultSwitches.h"
#include "server/api/ServerRequests.h"
#include "server/http/HttpFront.h"

#include <QHostAddress>
#include <QObject>

#include <functional>

// The development backend, on loopback only. Its HTTP port is orvanta-server's front and request handling
// (HttpFront, ServerRequests) over the in-memory backend, so both answer every request alike:
//   /api/…, /desktop-api/…   the backend (Backend), subject to the armed faults;
//   /healthz                 as the server's;
//   /control/…               test control, with enableControl() only (loopback peers only; see control()).
// The engine endpoints have a port of their own (EngineListener), the one the minted addresses name.
// The front's workers hand each request to the thread that built this, where everything else runs.
class DevServer final : public QObject {
    Q_OBJECT
public:
    using WebSocketHandler = EngineListener::Handler;
    using WebSocketGate = EngineListener::Gate;
    // Answers "/control/engine/<action>".
    using EngineControlHandler = std::function<ApiReply(const QString& action, const QJsonObject& body)>;

    explicit DevServer(Backend::Options options, QObject* parent = nullptr);
    ~DevServer() override;

    bool load(QString* error) { return m_backend.load(error); }
    // The engine endpoints on a loopback address (port 0 picks a free one), named by every session minted
    // after; returns the port, or 0. They serve on their own as well (the session tests run them
    // in-process).
    quint16 listenForEngines(const QHostAddress& address, quint16 port);
    quint16 enginePort() const { return m_enginePort; }
    // The API on a loopback address; returns the port, or 0 with the reason.
    quint16 start(const QHostAddress& address, quint16 port, QString* error);

    Backend& backend() { return m_backend; }
    EngineGrants& grants() { return m_backend.grants(); }
    // Upgrades the gate refuses are answered 401; without a handler an upgrade is closed at once.
    void setWebSocketHandler(WebSocketHandler handler) { m_engines.setHandler(std::move(handler)); }
    void setWebSocketGate(WebSocketGate gate) { m_engines.setGate(std::move(gate)); }
    void setEngineControlHandler(EngineControlHandler handler) { m_engineControl = std::move(handler); }
    // Serves "/control/*" (it hands out codes and tokens and changes balances: for tests and the demo
    // only); without it those paths are not found.
    void enableControl() { m_controlEnabled = true; }

private:
    void answer(const HttpRequest& request, const HttpReply& reply);
    void answerApi(const HttpRequest& request, const HttpReply& reply);
    ApiReply control(const QString& action, const QJsonObject& body);

    Backend m_backend;
    FaultSwitches m_faults;
    EngineListener m_engines;
    EngineControlHandler m_engineControl;
    bool m_controlEnabled = false;
    quint16 m_enginePort = 0;
    ServerRequests m_requests;
    HttpFront m_front;
};

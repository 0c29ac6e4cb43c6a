#include "devserver/DevServer.h"

#include "common/BearerToken.h"
#include "common/JsonRead.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonDocument>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>

#include <memory>
#include <sys/socket.h>

using namespace Qt::StringLiterals;

namespace {
QString bearerOf(const QHttpServerRequest& request) {
    return BearerToken::fromHeader(request.value("authorization"));
}

auto statusCode(int status) {
    return static_cast<QHttpServerResponder::StatusCode>(status);
}
} // namespace

DevServer::DevServer(Backend::Options options, QObject* parent)
    : QAbstractHttpServer(parent)
    , m_backend(std::move(options)) {
    connect(this, &QAbstractHttpServer::newWebSocketConnection, this, &DevServer::acceptWebSockets);
}

quint16 DevServer::start(const QHostAddress& address, quint16 port) {
    if (!address.isLoopback())
        return 0;
    const quint16 bound = listen(address, port);
    m_backend.setEngineHost(address.protocol() == QAbstractSocket::IPv6Protocol
                                ? u'[' + address.toString() + u']'
                                : address.toString(),
                            bound);
    return bound;
}

void DevServer::send(QHttpServerResponder& responder, const ApiReply& reply) {
    responder.write(QJsonDocument(reply.body).toJson(QJsonDocument::Compact), "application/json",
                    statusCode(reply.status));
}

void DevServer::resetConnection(QTcpSocket* socket) {
    // A zero linger time makes close() send RST instead of an orderly FIN.
    const linger hard{1, 0};
    ::setsockopt(static_cast<int>(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    socket->abort();
}

bool DevServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    // Qt 6.4 passes an upgrade on to the WebSocket server only when this claims it without answering; an
    // unclaimed one goes to missingHandler().
    if (isEngineUpgrade(request))
        return !m_webSocketGate || m_webSocketGate(request.url(), request.value("authorization"));
    const QString path = request.url().path();
    if (path.startsWith(u"/control/") && m_controlEnabled) {
        QHttpServerResponder responder = makeResponder(request, socket);
        if (!request.remoteAddress().isLoopback()) {
            send(responder, ApiReply::error(403, u"forbidden"_s));
            return true;
        }
        const QByteArray body = request.body();
        const std::optional<QJsonObject> parsed = body.trimmed().isEmpty()
                                                      ? std::optional<QJsonObject>(QJsonObject{})
                                                      : JsonRead::parseObject(body);
        send(responder, parsed ? control(path.mid(9), *parsed) : ApiReply::error(400, u"invalid_json"_s));
        return true;
    }
    if (path.startsWith(u"/api/") || path.startsWith(u"/desktop-api/")) {
        handleApi(request, socket, path);
        return true;
    }
    return false;
}

void DevServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
    QHttpServerResponder responder = makeResponder(request, socket);
    // As a real engine refuses a bad, expired or spent credential: at the upgrade, before any frame.
    if (isEngineUpgrade(request))
        send(responder, ApiReply::error(401, u"unauthorized"_s));
    else
        send(responder, ApiReply::error(404, u"not_found"_s));
}

bool DevServer::isEngineUpgrade(const QHttpServerRequest& request) const {
    return m_webSocketHandler && request.value("upgrade").compare("websocket", Qt::CaseInsensitive) == 0;
}

void DevServer::handleApi(const QHttpServerRequest& request, QTcpSocket* socket, const QString& path) {
    auto responder = std::make_shared<QHttpServerResponder>(makeResponder(request, socket));
    if (request.method() != QHttpServerRequest::Method::Post) {
        send(*responder, ApiReply::error(405, u"method_not_allowed"_s));
        return;
    }
    const QByteArray body = request.body();
    if (body.size() > kMaxBodyBytes) {
        send(*responder, ApiReply::error(400, u"body_too_large"_s));
        return;
    }
    m_faults.record(path, request.value("authorization"), body);
    const std::optional<FaultSwitches::Fault> fault = m_faults.take(path);
    if (fault && fault->reset) {
        resetConnection(socket);
        return;
    }

    std::function<void()> answer;
    if (fault && fault->status != 0) {
        answer = [responder, fault] {
            responder->write(fault->body, fault->contentType, statusCode(fault->status));
        };
    } else {
        const std::optional<QJsonObject> parsed = JsonRead::parseObject(body);
        // The request takes effect now even when its answer is held back, as on a real server whose
        // answer is lost on the way. The development backend answers at once.
        ApiReply reply = ApiReply::error(400, u"invalid_json"_s);
        if (parsed)
            m_backend.handle(path, *parsed, bearerOf(request),
                             [&reply](const ApiReply& answered) { reply = answered; });
        answer = [responder, reply] { send(*responder, reply); };
    }
    if (!fault || fault->delayMs == 0) {
        answer();
        return;
    }
    QTimer::singleShot(fault->delayMs, this, [alive = QPointer<QTcpSocket>(socket), answer] {
        if (alive && alive->state() == QAbstractSocket::ConnectedState)
            answer();
    });
}

ApiReply DevServer::control(const QString& action, const QJsonObject& body) {
    if (action == u"fault")
        return m_faults.arm(body);
    if (action == u"received") {
        const QJsonArray received = m_faults.received();
        if (JsonRead::boolean(body, u"clear").value_or(false))
            m_faults.clearReceived();
        return ApiReply::ok({{u"requests"_s, received}});
    }
    if (action == u"reset") {
        m_faults.clearFaults();
        m_faults.clearReceived();
        return ApiReply::ok();
    }
    if (action == u"config") {
        if (const auto receipts = JsonRead::boolean(body, u"heartbeat_receipts"))
            m_backend.setHeartbeatReceipts(*receipts);
        return ApiReply::ok();
    }
    if (action == u"account")
        return m_backend.controlAccount(body);
    if (action == u"clock") {
        m_backend.advanceClock(JsonRead::integer(body, u"advance_seconds").value_or(0));
        return ApiReply::ok({{u"now"_s, m_backend.now().toString(Qt::ISODate)}});
    }
    if (action.startsWith(u"engine/")) {
        if (!m_engineControl)
            return ApiReply::error(404, u"no_engine"_s);
        return m_engineControl(action.mid(7), body);
    }
    return ApiReply::error(404, u"not_found"_s);
}

void DevServer::acceptWebSockets() {
    while (hasPendingWebSocketConnections()) {
        std::unique_ptr<QWebSocket> socket = nextPendingWebSocketConnection();
        if (!socket)
            continue;
        if (m_webSocketHandler) {
            m_webSocketHandler(socket.release());
            continue;
        }
        socket->close(QWebSocketProtocol::CloseCodeGoingAway, u"no engine here"_s);
        socket.release()->deleteLater();
    }
}

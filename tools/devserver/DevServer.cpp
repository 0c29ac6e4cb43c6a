#include "devserver/DevServer.h"

#include "common/JsonRead.h"

#include <QTimer>

using namespace Qt::StringLiterals;

namespace {
HttpFront::Limits frontLimits() {
    HttpFront::Limits limits;
    // One thread answers everything; the workers only hand requests over.
    limits.workers = 2;
    return limits;
}
} // namespace

DevServer::DevServer(Backend::Options options, QObject* parent)
    : QObject(parent)
    , m_backend(std::move(options))
    , m_requests(m_backend.api(), m_backend.store(), ClientAddress({}))
    , m_front(
          [this](HttpRequest request, HttpReply reply) {
              QMetaObject::invokeMethod(
                  this,
                  [this, request = std::move(request), reply = std::move(reply)] { answer(request, reply); },
                  Qt::QueuedConnection);
          },
          frontLimits()) {}

DevServer::~DevServer() {
    // What the workers handed over would be answered on this thread, which now waits: nothing is waited for.
    m_front.stop(std::chrono::milliseconds(0));
}

quint16 DevServer::listenForEngines(const QHostAddress& address, quint16 port) {
    m_enginePort = m_engines.listen(address, port);
    if (m_enginePort != 0)
        m_backend.setEngineHost(address.protocol() == QAbstractSocket::IPv6Protocol
                                    ? u'[' + address.toString() + u']'
                                    : address.toString(),
                                m_enginePort);
    return m_enginePort;
}

quint16 DevServer::start(const QHostAddress& address, quint16 port, QString* error) {
    if (!address.isLoopback()) {
        *error = u"only loopback addresses are allowed"_s;
        return 0;
    }
    return m_front.start(address, port, error);
}

void DevServer::answer(const HttpRequest& request, const HttpReply& reply) {
    const QString path = QString::fromLatin1(request.path);
    if (m_controlEnabled && path.startsWith(u"/control/")) {
        if (!request.peer.isLoopback())
            return reply(ServerRequests::response(ApiReply::error(403, u"forbidden"_s)));
        if (request.method != "POST")
            return reply(ServerRequests::methodNotAllowed("POST"));
        const std::optional<QJsonObject> body = request.body.trimmed().isEmpty()
                                                    ? std::optional<QJsonObject>(QJsonObject{})
                                                    : JsonRead::parseObject(request.body);
        return reply(ServerRequests::response(body ? control(path.mid(9), *body)
                                                   : ApiReply::error(400, u"invalid_json"_s)));
    }
    if (BackendApi::isApiPath(path) && request.method == "POST")
        return answerApi(request, reply);
    m_requests.handle(request, reply);
}

void DevServer::answerApi(const HttpRequest& request, const HttpReply& reply) {
    const QString path = QString::fromLatin1(request.path);
    m_faults.record(path, request.header("authorization"), request.body);
    const std::optional<FaultSwitches::Fault> fault = m_faults.take(path);
    if (!fault)
        return m_requests.handle(request, reply);
    if (fault->reset) {
        HttpResponse reset;
        reset.reset = true;
        return reply(reset);
    }
    const HttpReply answer =
        fault->delayMs == 0 ? reply : [this, reply, delay = fault->delayMs](HttpResponse response) {
            QTimer::singleShot(delay, this, [reply, response] { reply(response); });
        };
    if (fault->status == 0) {
        // The request takes effect now even when its answer is held back, as on a real server whose answer is
        // lost on the way.
        return m_requests.handle(request, answer);
    }
    HttpResponse refusal;
    refusal.status = fault->status;
    refusal.contentType = fault->contentType;
    refusal.body = fault->body;
    answer(refusal);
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

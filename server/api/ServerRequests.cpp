#include "server/api/ServerRequests.h"

#include "common/BearerToken.h"
#include "common/JsonRead.h"
#include "server/api/ClientNetwork.h"

#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace {
HttpResponse json(int status, const QJsonObject& body, int retryAfterSeconds = 0) {
    HttpResponse response;
    response.status = status;
    response.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    if (retryAfterSeconds > 0)
        response.headers.append({"Retry-After", QByteArray::number(retryAfterSeconds)});
    return response;
}

} // namespace

ServerRequests::ServerRequests(BackendApi& backend, AccountStore& store, ClientAddress clients)
    : m_backend(backend)
    , m_store(store)
    , m_clients(std::move(clients)) {}

void ServerRequests::handle(const HttpRequest& request, const HttpReply& reply) {
    const QString path = QString::fromLatin1(request.path);
    if (path == u"/healthz") {
        if (request.method != "GET" && request.method != "HEAD")
            return reply(methodNotAllowed("GET, HEAD"));
        const bool up = m_store.healthy();
        return reply(json(up ? 200 : 503, {{u"store"_s, up ? u"ok"_s : u"unavailable"_s}}));
    }
    if (!BackendApi::isApiPath(path))
        return reply(json(404, {{u"error"_s, u"not_found"_s}}));
    if (request.method != "POST")
        return reply(methodNotAllowed("POST"));
    const std::optional<QString> client = m_clients.of(request);
    if (!client)
        return reply(json(400, {{u"error"_s, u"bad_request"_s}}));
    // The JSON reader refuses bad UTF-8; an escaped NUL is refused by the core.
    const std::optional<QJsonObject> body = request.body.trimmed().isEmpty()
                                                ? std::optional<QJsonObject>(QJsonObject{})
                                                : JsonRead::parseObject(request.body);
    if (!body)
        return reply(json(400, {{u"error"_s, u"invalid_json"_s}}));
    const BackendApi::Call call{path, *body, BearerToken::fromHeader(request.header("authorization")),
                                ClientNetwork::of(*client)};
    m_backend.handle(call, [reply](const ApiReply& answer) { reply(response(answer)); });
}

HttpResponse ServerRequests::response(const ApiReply& answer) {
    return json(answer.status, answer.body, answer.retryAfterSeconds);
}

HttpResponse ServerRequests::methodNotAllowed(const QByteArray& allowed) {
    HttpResponse response = json(405, {{u"error"_s, u"method_not_allowed"_s}});
    response.headers.append({"Allow", allowed});
    return response;
}

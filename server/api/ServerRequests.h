#pragma once

#include "backend/AccountStore.h"
#include "backend/BackendApi.h"
#include "server/http/ClientAddress.h"
#include "server/http/HttpExchange.h"

// What orvanta-server answers over HTTP: POST /api/… and /desktop-api/… go to the backend core with the
// bearer token and the client's address (ClientAddress, an IPv6 one as its network: ClientNetwork);
// GET /healthz tells the proxy and systemd whether the store answers. Thread-safe: handle() runs on any
// of the front's workers at once (as long as the backend core and store are; the development backend calls
// it on its one thread).
class ServerRequests {
public:
    ServerRequests(BackendApi& backend, AccountStore& store, ClientAddress clients);

    void handle(const HttpRequest& request, const HttpReply& reply);

    // The backend's answer as sent: its JSON, and Retry-After when it says when to ask again.
    static HttpResponse response(const ApiReply& answer);
    // 405 naming the methods allowed.
    static HttpResponse methodNotAllowed(const QByteArray& allowed);

private:
    BackendApi& m_backend;
    AccountStore& m_store;
    const ClientAddress m_clients;
};

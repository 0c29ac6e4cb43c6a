#pragma once

#include "backend/AccountStore.h"
#include "backend/BackendApi.h"
#include "server/http/ClientAddress.h"
#include "server/http/HttpExchange.h"

// What orvanta-server answers over HTTP: POST /api/… and /desktop-api/… go to the backend core with the
// bearer token and the client's address (ClientAddress);
// GET /healthz tells the proxy and systemd whether the store answers. Thread-safe: handle() runs on any
// of the front's workers at once.
class ServerRequests {
public:
    ServerRequests(BackendApi& backend, AccountStore& store, ClientAddress clients);

    void handle(const HttpRequest& request, const HttpReply& reply);

private:
    BackendApi& m_backend;
    AccountStore& m_store;
    const ClientAddress m_clients;
};

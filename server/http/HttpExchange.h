#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>

#include <functional>
#include <utility>

// One request as the HTTP front hands it over: already bounded (body, header and request-line limits were
// enforced before anything was buffered).
struct HttpRequest {
    QByteArray method;
    QByteArray path;
    QByteArray query;
    QList<std::pair<QByteArray, QByteArray>> headers; // names lower-case
    QByteArray body;
    QHostAddress peer;

    // The first value of header `name` (lower-case); empty when absent.
    QByteArray header(const QByteArray& name) const {
        for (const auto& [key, value] : headers) {
            if (key == name)
                return value;
        }
        return {};
    }
};

struct HttpResponse {
    int status = 200;
    QByteArray contentType = "application/json";
    QByteArray body;
    QList<std::pair<QByteArray, QByteArray>> headers;
    // Nothing is sent: the connection is closed unanswered and abortively, unread bytes dropped (the
    // development backend's armed faults).
    bool reset = false;
};

// Call exactly once, from any thread.
using HttpReply = std::function<void(HttpResponse)>;
// Called on one of the front's worker threads. The pool is fixed for the life of the process and each thread
// is named, so per-worker thread-local state (a database connection) is safe. May reply before returning or
// later.
using HttpHandler = std::function<void(HttpRequest, HttpReply)>;

#pragma once

#include <QJsonObject>
#include <QString>

// One answer of the backend: an HTTP status and a JSON object.
struct ApiReply {
    int status = 200;
    QJsonObject body;
    // When to ask again (Retry-After), for a refusal that passes; 0: not said.
    int retryAfterSeconds = 0;

    static ApiReply ok(QJsonObject body = {});
    // The error form every client understands: {"error": code}.
    static ApiReply error(int status, const QString& code);
    static ApiReply later(int status, const QString& code, int retryAfterSeconds);
};

#pragma once

#include <QJsonObject>
#include <QString>

// One answer of the backend: an HTTP status and a JSON object.
struct ApiReply {
    int status = 200;
    QJsonObject body;

    static ApiReply ok(QJsonObject body = {});
    // The error form every client understands: {"error": code}.
    static ApiReply error(int status, const QString& code);
};

#pragma once

#include <QByteArray>
#include <QString>

// The access token both backends read from a request's Authorization header.
class BearerToken {
public:
    // The token after "Bearer ", trimmed; empty when the header holds none.
    static QString fromHeader(const QByteArray& authorization);
};

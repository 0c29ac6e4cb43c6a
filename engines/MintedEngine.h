#pragma once

#include "backend/SetupPayload.h"

#include <QJsonObject>
#include <QString>

// What one minting produced for one engine connection: the address and credential the application opens,
// the first message it sends, and when the engine will end the connection.
struct MintedEngine {
    QString wsUrl;
    QString accessToken;
    QJsonObject setupPayload;
    qint64 expiresAtMs = 0;
};

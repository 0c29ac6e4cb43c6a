#pragma once

#include "backend/Catalogue.h"

#include <QString>
#include <QUrl>

// A catalogue lane plus how its provider is reached with a long-term key: what orvanta-server reads from its
// configuration and what the application builds from the key its user saved.
struct ProviderLane : Catalogue::Lane {
    // How long one engine connection may last before the application must renew it.
    qint64 sessionSeconds = 0;
    // The long-term provider key. Never handed out (but see allowLongTermKey).
    QString apiKey;
    // Where credentials are minted (the provider's REST base) and where engines are reached.
    QUrl apiBase;
    QUrl realtimeUrl;
    // qwen only: hand out the long-term key when the provider offers no temporary credential.
    bool allowLongTermKey = false;
    // A preset voice of the lane's model; empty keeps the model's default.
    QString voice;
};

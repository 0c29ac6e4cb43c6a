#pragma once

#include "backend/Catalogue.h"

#include <QString>
#include <QUrl>

#include <optional>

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

    // The family of the lane's model when the model takes both languages of `order`; otherwise nothing,
    // and `refusal` says so for the log.
    std::optional<SetupPayload::Family> familyFor(const MintOrder& order, QString& refusal) const {
        const std::optional<SetupPayload::Family> family = SetupPayload::familyOf(key, model);
        if (family && SetupPayload::supports(*family, order.source) &&
            SetupPayload::supports(*family, order.target))
            return family;
        refusal = QStringLiteral("%1: %2 does not take %3 → %4").arg(key, model, order.source, order.target);
        return std::nullopt;
    }
};

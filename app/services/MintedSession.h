#pragma once

#include "common/EngineFamily.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUrl>

// What the backend mints for one engine connection in one direction.
struct MintedSession {
    QString engine;
    // Short-lived engine credential; never logged.
    QString accessToken;
    QUrl wsUrl;
    // For logging only.
    QString model;
    // The engine's first message, sent verbatim.
    QJsonObject setupPayload;
    double inputSampleRate = EngineFamily(EngineFamily::gemini).inputRateHz();
    double outputSampleRate = EngineFamily(EngineFamily::gemini).outputRateHz();
    // When the engine will end the session.
    QDateTime expiresAt;
    // The backend's reference for the lane, quoted back in heartbeats.
    QString laneRef;
};

#pragma once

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
    double inputSampleRate = 16000;
    double outputSampleRate = 24000;
    // When the engine will end the session.
    QDateTime expiresAt;
    // The backend's reference for the lane, quoted back in heartbeats.
    QString laneRef;
};

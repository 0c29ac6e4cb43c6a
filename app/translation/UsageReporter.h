#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

// Carries usage heartbeats to the backend (the outbox queues, splits and retries them).
class UsageReporter {
public:
    // One lane's share of a heartbeat.
    struct Lane {
        QString laneRef;
        QString engine;
        QString direction;
        friend bool operator==(const Lane&, const Lane&) = default;
    };
    struct Charge {
        qint64 vpCharged = 0;
        qint64 velkPoints = 0;
    };
    // Either the backend's charge or the failure's error code ("points_not_enough", "login_expired", ...).
    struct Outcome {
        std::optional<Charge> charge;
        QString errorCode;
    };

    virtual ~UsageReporter() = default;
    // Queues `seconds` of use. `completion` runs on the main thread once per report the call makes, never
    // inside this call.
    virtual void enqueue(const QString& token, const QString& sessionRef, qint64 seconds,
                         const QList<Lane>& lanes, std::function<void(const Outcome&)> completion) = 0;
};

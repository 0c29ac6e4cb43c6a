#pragma once

#include "common/Glossary.h"

#include <QJsonObject>
#include <QString>

#include <functional>
#include <optional>

// Mints one engine connection for a lane: the operator's provider (the server) or the engine simulator's
// grants (the development backend). `done` may run on any thread, before mint() returns or later.
class EngineMinter {
public:
    struct Order {
        QString engine; // lane key
        QString model;
        QString source;
        QString target;
        QString direction;
        qint64 nowMs = 0;
        // The pair's terms with a fixed translation (team and member merged, checked).
        QList<Glossary::Term> glossary = {};
        // A preset voice over the lane's own (own-key mode's choice); empty keeps the lane's.
        QString voice = {};
    };
    struct Minted {
        QString wsUrl;
        QString accessToken;
        QJsonObject setupPayload;
        // The rates the lane's setup asked for (its family's).
        double inputSampleRate = 0;
        double outputSampleRate = 0;
        qint64 expiresAtMs = 0;
        // The simulator names its own lane references; empty lets the backend make one.
        QString laneRef;
    };
    struct Failure {
        QString reason; // for the operator's log
        // The provider's calls are all taken: nothing was asked, try again shortly.
        bool busy = false;
    };
    using Done = std::function<void(std::optional<Minted>, const Failure& failure)>;

    virtual ~EngineMinter() = default;
    virtual void mint(const Order& order, Done done) = 0;
};

#pragma once

#include "services/MintedSession.h"

#include <QString>

#include <functional>
#include <optional>

// Asks the backend for the credentials of one engine connection.
class SessionMinter {
public:
    struct Request {
        QString token;
        QString engine;
        QString sourceLanguage;
        QString targetLanguage;
        // "inbound" or "outbound".
        QString direction;
    };
    // Either a minted session or the failure's user-facing description.
    struct Outcome {
        std::optional<MintedSession> minted;
        QString failure;
    };

    virtual ~SessionMinter() = default;
    // Calls `completion` once, on the main thread, after this call has returned.
    virtual void createSession(const Request& request, std::function<void(const Outcome&)> completion) = 0;
};

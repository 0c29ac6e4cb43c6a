#pragma once

#include "engines/MintedEngine.h"
#include "engines/ProviderCall.h"
#include "engines/ProviderLane.h"

#include <functional>
#include <optional>

// Mints Gemini Live connections: one ephemeral token per connection from the provider's token service
// (POST <api_base>/auth_tokens with the operator's key), good for a single session that must start within a
// minute, bound to the lane's model and to the very setup message the application will send. The
// application opens the constrained endpoint with the token as "access_token".
class GeminiMinter {
public:
    using Done = std::function<void(std::optional<MintedEngine>, const QString& failure)>;

    static constexpr qint64 kStartWindowSeconds = 60;

    static void mint(QNetworkAccessManager& network, const ProviderLane& lane, const MintOrder& order,
                     qint64 nowMs, Done done);
};

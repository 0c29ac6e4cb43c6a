#pragma once

#include "engines/MintedEngine.h"
#include "engines/ProviderCall.h"
#include "engines/ProviderLane.h"

#include <functional>
#include <optional>

// Mints Qwen LiveTranslate realtime connections: a temporary API key from DashScope's token service
// (POST <api_base>/api/v1/tokens?expire_in_seconds=N with the operator's key as bearer), the realtime URL
// with the lane's model, and the "session.update" for the language pair. Where the service offers no
// temporary keys (it answers 404), the long-term key is handed out only when the operator allowed it.
class QwenMinter {
public:
    using Done = std::function<void(std::optional<MintedEngine>, const QString& failure)>;
    // Told once per minting that handed out the long-term key.
    using Warn = std::function<void(const QString&)>;

    // The temporary key only has to open the connection.
    static constexpr qint64 kTemporaryKeySeconds = 120;

    static void mint(QNetworkAccessManager& network, const ProviderLane& lane, const MintOrder& order,
                     qint64 nowMs, Warn warn, Done done);
};

#pragma once

#include "engines/MintedEngine.h"
#include "engines/ProviderCall.h"
#include "engines/ProviderLane.h"

#include <functional>
#include <optional>

// Mints OpenAI realtime translation connections: a client secret ("ek_…") from
// POST <api_base>/realtime/translations/client_secrets with the operator's or the user's key as bearer,
// bound to the lane's model and the target language, and the translation socket's address with the model
// (developers.openai.com/api/reference/resources/realtime/subresources/translations/subresources/
// client_secrets/methods/create). Runs on the thread of `network`; `done` runs there.
class OpenAiMinter {
public:
    using Done = std::function<void(std::optional<MintedEngine>, const QString& failure)>;

    // The secret only has to open the connection: a started session outlives it (client_secrets create,
    // "expires_after": 10 to 7200 seconds).
    static constexpr qint64 kSecretSeconds = 60;

    static void mint(QNetworkAccessManager& network, const ProviderLane& lane, const MintOrder& order,
                     qint64 nowMs, Done done);
};

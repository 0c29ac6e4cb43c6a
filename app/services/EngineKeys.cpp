#include "services/EngineKeys.h"

#include "services/CredentialVault.h"
#include "support/Log.h"
#include "support/Settings.h"

using namespace Qt::StringLiterals;

namespace {
// Keys the keyring could not keep; main thread only.
std::optional<EngineKeys::Keys> heldThisRun;

// Writes `secret` under `account`, or removes the item when `secret` is empty.
bool keep(const QString& secret, const QString& account) {
    if (secret.isEmpty())
        return CredentialVault::remove(account) != CredentialVault::Status::unavailable;
    return CredentialVault::write(secret, account);
}
} // namespace

std::optional<EngineKeys::Keys> EngineKeys::load() {
    if (heldThisRun)
        return heldThisRun;
    Keys keys;
    keys.gemini = CredentialVault::read(kGeminiAccount).value_or(QString());
    keys.dashscope = CredentialVault::read(kDashScopeAccount).value_or(QString());
    keys.region = Settings::string(kRegionKey).value_or(keys.region);
    keys.openai = CredentialVault::read(kOpenAiAccount).value_or(QString());
    if (keys.empty())
        return std::nullopt;
    return keys;
}

EngineKeys::Kept EngineKeys::save(const Keys& keys) {
    Settings::set(kRegionKey, keys.region);
    if (keep(keys.gemini, kGeminiAccount) && keep(keys.dashscope, kDashScopeAccount) &&
        keep(keys.openai, kOpenAiAccount)) {
        heldThisRun.reset();
        return Kept::keyring;
    }
    Log::write(u"engine_keys_held_for_this_run"_s);
    heldThisRun = keys;
    return Kept::thisRunOnly;
}

EngineKeys::Keys EngineKeys::withStored(Keys typed, const std::optional<Keys>& stored) {
    if (!stored)
        return typed;
    for (auto [key, kept] :
         {std::pair{&typed.gemini, &stored->gemini}, std::pair{&typed.dashscope, &stored->dashscope},
          std::pair{&typed.openai, &stored->openai}}) {
        if (key->isEmpty())
            *key = *kept;
    }
    return typed;
}

bool EngineKeys::forget() {
    heldThisRun.reset();
    const bool gemini = CredentialVault::remove(kGeminiAccount) != CredentialVault::Status::unavailable;
    const bool dashscope = CredentialVault::remove(kDashScopeAccount) != CredentialVault::Status::unavailable;
    const bool openai = CredentialVault::remove(kOpenAiAccount) != CredentialVault::Status::unavailable;
    Log::write(u"engine_keys_forgotten"_s, {{u"keyring_answered"_s, gemini && dashscope && openai}});
    return gemini && dashscope && openai;
}

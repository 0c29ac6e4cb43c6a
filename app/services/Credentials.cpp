#include "services/Credentials.h"

#include "services/CredentialVault.h"
#include "support/Log.h"
#include "support/Settings.h"

#include <QMutex>

namespace {
QMutex memoryLock;
std::optional<QString> memoryToken;

void setMemoryToken(const std::optional<QString>& token) {
    QMutexLocker locker(&memoryLock);
    memoryToken = token;
}

std::optional<QString> memoryTokenCopy() {
    QMutexLocker locker(&memoryLock);
    return memoryToken;
}
} // namespace

std::optional<QString> Credentials::token() {
    const bool vault = CredentialVault::hasStableIdentity();
    if (vault) {
        if (std::optional<QString> stored = CredentialVault::read(CredentialVault::kTokenAccount))
            return stored;
    }
    if (std::optional<QString> held = memoryTokenCopy())
        return held;
    const std::optional<QString> legacy = Settings::string(kLegacyTokenKey);
    if (!legacy)
        return std::nullopt;
    if (vault && CredentialVault::write(*legacy)) {
        // The token in clear leaves the disk now, not with the next batch of preferences.
        Settings::remove(kLegacyTokenKey);
        Settings::flush();
    }
    return legacy;
}

void Credentials::setToken(const std::optional<QString>& token) {
    const bool vault = CredentialVault::hasStableIdentity();
    if (token) {
        setMemoryToken(vault && CredentialVault::write(*token) ? std::nullopt : token);
    } else {
        if (vault)
            CredentialVault::clear();
        setMemoryToken(std::nullopt);
    }
    Settings::remove(kLegacyTokenKey);
}

std::optional<QString> Credentials::email() {
    return Settings::string(kEmailKey);
}

void Credentials::setEmail(const std::optional<QString>& email) {
    if (email)
        Settings::set(kEmailKey, *email);
    else
        Settings::remove(kEmailKey);
}

void Credentials::clear() {
    if (CredentialVault::hasStableIdentity())
        CredentialVault::clear();
    setMemoryToken(std::nullopt);
    Settings::remove(kLegacyTokenKey);
    Log::write(u"logged_out");
}

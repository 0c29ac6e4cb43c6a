#include "services/Credentials.h"

#include "services/CredentialVault.h"
#include "support/Log.h"
#include "support/Scheduler.h"
#include "support/Settings.h"

#include <QMutex>

namespace {
using Status = CredentialVault::Status;

struct Held {
    std::optional<QString> token;
    // The keyring could not store it; it ends with the process.
    bool onlyHere = false;
};

QMutex heldLock;
Held held;
// The pending retry of a removal the keyring did not take (main thread only).
std::optional<Scheduler::TaskId> removalRetry;

void setHeld(const Held& token) {
    QMutexLocker locker(&heldLock);
    held = token;
}

Held heldCopy() {
    QMutexLocker locker(&heldLock);
    return held;
}

void cancelRemoval() {
    if (removalRetry)
        Scheduler::instance().cancel(*std::exchange(removalRetry, std::nullopt));
    Settings::remove(Credentials::kRemovalOwedKey);
    Settings::flush();
}

void removeStored() {
    cancelRemoval();
    if (CredentialVault::clear() != Status::unavailable)
        return;
    // Also remembered across launches: a quit before the keyring answers must not sign the user in again.
    Settings::set(Credentials::kRemovalOwedKey, true);
    // On disk before anything else happens: a crash must not let the next launch sign in with this token.
    Settings::flush();
    Log::write(u"token_removal_pending");
    removalRetry = Scheduler::instance().schedule(Credentials::kRemovalRetry, [] {
        removalRetry.reset();
        removeStored();
    });
}
} // namespace

std::optional<QString> Credentials::token() {
    const Held known = heldCopy();
    // Held here because the keyring refused it: newer than anything the keyring may still hold.
    if (known.onlyHere)
        return known.token;
    // A signed-out token still waits for its removal from the keyring (owed since an earlier launch, or
    // retried in this one).
    if (!removalRetry && Settings::contains(kRemovalOwedKey))
        removeStored();
    if (removalRetry)
        return std::nullopt;
    const CredentialVault::Lookup stored = CredentialVault::lookup(CredentialVault::kTokenAccount);
    if (stored.status == Status::found) {
        setHeld({stored.secret, false});
        return stored.secret;
    }
    if (known.token && stored.status == Status::unavailable)
        return known.token;
    // No token to hold on to: one read earlier and now missing from the keyring was removed elsewhere.
    setHeld({});
    const std::optional<QString> legacy = Settings::string(kLegacyTokenKey);
    if (!legacy)
        return std::nullopt;
    if (stored.status == Status::absent && CredentialVault::write(*legacy)) {
        // The token in clear leaves the disk now, not with the next batch of preferences.
        Settings::remove(kLegacyTokenKey);
        Settings::flush();
        setHeld({legacy, false});
    }
    return legacy;
}

void Credentials::setToken(const std::optional<QString>& token) {
    if (token) {
        const bool stored = CredentialVault::write(*token);
        // The new token replaced the stored one, so a pending removal would now remove the wrong one.
        if (stored)
            cancelRemoval();
        setHeld({token, !stored});
    } else {
        setHeld({});
        removeStored();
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
    setToken(std::nullopt);
    Log::write(u"logged_out");
}

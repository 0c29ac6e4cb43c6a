#pragma once

#include <QString>

#include <chrono>
#include <optional>

// Small text secrets in the Secret Service (GNOME Keyring, KWallet, KeePassXC…): items with the attributes
// service = "orvanta.desktop.session" and account = the name, data = the secret's UTF-8 bytes.
//
// The keyring is an outside party that may be missing, locked (its unlock prompt may never be answered)
// or silent. Every call therefore runs on a worker thread and the caller waits at most kCallLimit; after
// one call ran out of time the keyring counts as unusable for the rest of the process, so no caller ever
// waits twice. Every failure is silent: read yields nothing, write yields false.
class CredentialVault {
public:
    static constexpr std::chrono::milliseconds kCallLimit{2000};
    static inline const QString kService = QStringLiteral("orvanta.desktop.session");
    static inline const QString kTokenAccount = QStringLiteral("access_token");

    // Whether a Secret Service answers on the session bus; decided once per process.
    static bool hasStableIdentity();
    // The item's data, or nothing (no item, refused, timed out, not UTF-8).
    static std::optional<QString> read(const QString& account);
    // Stores `secret` under `account`, replacing the item's data when it exists.
    static bool write(const QString& secret, const QString& account = kTokenAccount);
    // Deletes the "access_token" item only.
    static void clear();
};

#pragma once

#include <QString>

#include <chrono>
#include <optional>

// Small text secrets in the Secret Service (GNOME Keyring, KWallet, KeePassXC…): items with the attributes
// service = "orvanta.desktop.session" and account = the name, data = the secret's UTF-8 bytes.
//
// The keyring is an outside party that may be missing, locked (its unlock prompt may never be answered),
// slow to start or briefly silent. Every call runs on a worker thread and the caller waits at most
// kCallLimit. Whether the keyring can be used is judged by each call alone: a call that ran out of time
// makes the calls after it fail at once only while it is still waiting for its answer, so a keyring that
// answers again is used again.
class CredentialVault {
public:
    static constexpr std::chrono::milliseconds kCallLimit{2000};
    static inline const QString kService = QStringLiteral("orvanta.desktop.session");
    static inline const QString kTokenAccount = QStringLiteral("access_token");

    // What the keyring said: `found` (the item is there, or was removed), `absent` (no such item, or its
    // data is not UTF-8), `unavailable` (no keyring, refused, the item locked, or no answer in time).
    enum class Status { found, absent, unavailable };
    struct Lookup {
        Status status = Status::unavailable;
        QString secret;
    };

    static Lookup lookup(const QString& account);
    // The item's data, or nothing (no item, refused, timed out, not UTF-8).
    static std::optional<QString> read(const QString& account);
    // Stores `secret` under `account`, replacing the item's data when it exists.
    static bool write(const QString& secret, const QString& account = kTokenAccount);
    // Deletes the item of `account` (`found` when it was there).
    static Status remove(const QString& account);
    // Deletes the "access_token" item only.
    static Status clear();
};

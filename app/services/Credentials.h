#pragma once

#include <QString>

#include <chrono>
#include <optional>

// The signed-in user's access token and last e-mail address. The token lives in the Secret Service; this
// process also holds the token it last read or stored, so a keyring that is briefly unavailable neither
// signs the user out nor keeps a sign-out from telling the backend. When the keyring cannot store a new
// token it is held in memory for the rest of the process only, never in a file. The address is a plain
// preference.
class Credentials {
public:
    static std::optional<QString> token();
    // Nothing removes the token, as clear() does without logging.
    static void setToken(const std::optional<QString>& token);
    static std::optional<QString> email();
    static void setEmail(const std::optional<QString>& email);
    // Removes the token from every place; the e-mail address and the outbox key stay. When the keyring
    // cannot be reached the removal is retried every kRemovalRetry until it succeeds or the keyring says
    // there is no token (and again at the next launch if this one ends first); meanwhile the stored token
    // is never used.
    static void clear();

    static constexpr std::chrono::seconds kRemovalRetry{5};
    static inline const QString kEmailKey = QStringLiteral("orvanta.session.email");
    // Set while a signed-out token waits for its removal from the keyring, so a later launch finishes it.
    static inline const QString kRemovalOwedKey = QStringLiteral("orvanta.session.tokenRemovalOwed");
    // Where earlier versions kept the token; read and migrated, never written.
    static inline const QString kLegacyTokenKey = QStringLiteral("orvanta.session.token");
};

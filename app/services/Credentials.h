#pragma once

#include <QString>

#include <optional>

// The signed-in user's access token and last e-mail address. The token lives in the Secret Service; when
// none can be used it is kept in memory for the rest of the process only, never in a file. The address is
// a plain preference.
class Credentials {
public:
    static std::optional<QString> token();
    // Nothing removes the token.
    static void setToken(const std::optional<QString>& token);
    static std::optional<QString> email();
    static void setEmail(const std::optional<QString>& email);
    // Removes the token from every place; the e-mail address and the outbox key stay.
    static void clear();

    static inline const QString kEmailKey = QStringLiteral("orvanta.session.email");
    // Where earlier versions kept the token; read and migrated, never written.
    static inline const QString kLegacyTokenKey = QStringLiteral("orvanta.session.token");
};

#include "services/ApiError.h"

#include "support/Localization.h"

using namespace Qt::StringLiterals;

ApiError::ApiError(Kind kind, const QString& text)
    : m_kind(kind)
    , m_text(text)
    , m_what((kind == Kind::transport ? "transport: " : "server: ") + text.toUtf8()) {}

ApiError ApiError::transport(const QString& description) {
    return ApiError(Kind::transport, description);
}

ApiError ApiError::server(const QString& code) {
    return ApiError(Kind::server, code);
}

std::optional<QString> ApiError::code() const {
    if (m_kind == Kind::server)
        return m_text;
    return std::nullopt;
}

QString ApiError::errorDescription() const {
    if (m_kind == Kind::transport)
        return L(u"err_network", m_text);
    const QString key = u"err_"_s + m_text;
    const QString own = L(key);
    // A code's own message takes no arguments; the codes "server" and "network" would otherwise find the
    // two general messages and show their placeholder.
    const bool usable = own != key && !own.contains(u"%@") && !own.contains(u"%d");
    return usable ? own : L(u"err_server", m_text);
}

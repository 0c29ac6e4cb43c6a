/*
 * Builds the two kinds of backend error and words them for the user: a transport error from its
 * situation, a server error from its code.
 */
#include "services/ApiError.h"

#include "support/Localization.h"

using namespace Qt::StringLiterals;

// Encoded once here because what() returns a pointer into m_what, which must outlive the call.
ApiError::ApiError(Kind kind, NetworkProblem::Situation situation, const QString& text)
    : m_kind(kind)
    , m_situation(situation)
    , m_text(text)
    , m_what((kind == Kind::transport ? "transport: " : "server: ") + text.toUtf8()) {}

ApiError ApiError::transport(NetworkProblem::Situation situation, const QString& description) {
    return ApiError(Kind::transport, situation, description);
}

ApiError ApiError::server(const QString& code) {
    // The situation is a fixed filler, so server errors with equal codes compare equal.
    return ApiError(Kind::server, NetworkProblem::Situation::failed, code);
}

std::optional<QString> ApiError::code() const {
    if (m_kind == Kind::server)
        return m_text;
    return std::nullopt;
}

QString ApiError::errorDescription() const {
    if (m_kind == Kind::transport)
        return NetworkProblem::message(NetworkProblem::Peer::server, m_situation);
    // "login_expired" looks up "err_login_expired"; getting the key itself back counts as no
    // translation, and the general message then shows the code.
    const QString key = u"err_"_s + m_text;
    const QString own = L(key);
    // A code's own message takes no arguments; the code "server" would otherwise find the general message
    // and show its placeholder.
    const bool usable = own != key && !own.contains(u"%@") && !own.contains(u"%d");
    return usable ? own : L(u"err_server", m_text);
}

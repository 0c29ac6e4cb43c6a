#pragma once

#include "services/NetworkProblem.h"

#include <QByteArray>
#include <QString>

#include <exception>
#include <optional>

// The error of every backend call: no HTTP answer arrived (`transport`, with its situation and the
// transport's own description for the log), or the answer was not a success (`server`, with a short code
// such as "login_expired").
class ApiError : public std::exception {
public:
    enum class Kind { transport, server };

    static ApiError transport(NetworkProblem::Situation situation, const QString& description);
    static ApiError server(const QString& code);

    Kind kind() const { return m_kind; }
    NetworkProblem::Situation situation() const { return m_situation; }
    // The transport's description or the server code.
    const QString& text() const { return m_text; }
    // The code of a server error; callers branch on it, never on the message.
    std::optional<QString> code() const;
    // The message for the user, in the current interface language.
    QString errorDescription() const;
    const char* what() const noexcept override { return m_what.constData(); }

    friend bool operator==(const ApiError& a, const ApiError& b) {
        return a.m_kind == b.m_kind && a.m_situation == b.m_situation && a.m_text == b.m_text;
    }

private:
    ApiError(Kind kind, NetworkProblem::Situation situation, const QString& text);

    Kind m_kind;
    NetworkProblem::Situation m_situation;
    QString m_text;
    QByteArray m_what;
};

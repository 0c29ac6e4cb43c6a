#pragma once

#include <QString>

#include <exception>

// An error that carries a finished, user-facing message; shown as is.
struct Failure : std::exception {
    explicit Failure(QString text)
        : message(std::move(text))
        , m_what(message.toUtf8()) {}

    const char* what() const noexcept override { return m_what.constData(); }

    QString message;

private:
    QByteArray m_what;
};

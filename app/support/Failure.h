#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// An error that carries a finished message for the user (audio devices, the translator).
class Failure : public std::exception {
public:
    explicit Failure(const QString& message);

    const QString& message() const { return m_message; }
    QString errorDescription() const { return m_message; }
    const char* what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    QByteArray m_what;
};

#pragma once

#include <QString>

// Delivers a sign-in code. Must not block the request that asked for it (a mail queue, or the console).
class CodeSender {
public:
    virtual ~CodeSender() = default;
    // `language` is the application's interface language ("en", "zh", …) for the message text.
    virtual void deliver(const QString& email, const QString& code, const QString& language) = 0;
};

#pragma once

#include <QString>

#include <functional>

// Delivers a sign-in code to its address. `done` runs on the thread that called send().
class CodeMailer {
public:
    using Done = std::function<void(bool delivered, const QString& failure)>;

    virtual ~CodeMailer() = default;
    // `language` is the application's interface language ("en", "zh", …) for the message text.
    virtual void send(const QString& email, const QString& code, const QString& language, Done done) = 0;
};

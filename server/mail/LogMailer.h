#pragma once

#include "server/mail/CodeMailer.h"

// Single-user mode: the code goes to the server's own log instead of a mailbox.
class LogMailer final : public CodeMailer {
public:
    void send(const QString& email, const QString& code, const QString& language, Done done) override;
};

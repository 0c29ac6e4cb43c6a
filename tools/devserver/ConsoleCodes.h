#pragma once

#include "backend/CodeSender.h"

// The development backend sends no mail: sign-in codes go to standard output ("code for ADDRESS: CODE").
class ConsoleCodes final : public CodeSender {
public:
    void deliver(const QString& email, const QString& code, const QString& language) override;
};

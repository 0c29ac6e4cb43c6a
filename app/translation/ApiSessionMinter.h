#pragma once

#include "translation/SessionMinter.h"

// Mints engine sessions through the backend's "session/create", with the user's glossary for the pair.
class ApiSessionMinter final : public SessionMinter {
public:
    void createSession(const Request& request, std::function<void(const Outcome&)> completion) override;
};

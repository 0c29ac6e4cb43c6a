#pragma once

#include "translation/SessionMinter.h"

// Mints engine sessions through the backend's "session/create", with the user's glossary for the pair.
class Api;

class ApiSessionMinter final : public SessionMinter {
public:
    // `api` outlives the minter.
    explicit ApiSessionMinter(Api& api)
        : m_api(api) {}

    void createSession(const Request& request, std::function<void(const Outcome&)> completion) override;

private:
    Api& m_api;
};

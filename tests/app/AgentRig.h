#pragma once

#include "audio/AudioRouter.h"
#include "audio/CaptureHost.h"
#include "control/AppModel.h"
#include "main/Agent.h"
#include "main/VirtualDeviceProbe.h"
#include "services/Account.h"
#include "translation/Translator.h"

#include <QStringList>

#include <memory>

// The controller with its real router, account, capture host and model and no windows; the translator's
// network neighbours stay in memory and its mints never complete, so a started run stays connecting.
// Questions are recorded and answered with `answer`.
class AgentRig {
public:
    AgentRig();
    ~AgentRig();

    struct Minter final : SessionMinter {
        void createSession(const Request& request, std::function<void(const Outcome&)>) override;
        QStringList requests;
    };

    // Profile and configuration requests not answered yet.
    int requestsInFlight() const { return account.requestsInFlight(); }

    Minter minter;
    QStringList alerts;
    int answer = 1;
    AudioRouter router;
    Account account;
    CaptureHost capture;
    AppModel model;
    VirtualDeviceProbe deviceProbe;

private:
    struct Neighbours;
    std::unique_ptr<Neighbours> m_neighbours;

public:
    std::shared_ptr<Translator> translator;
    std::unique_ptr<Agent> agent;
};

#pragma once

#include "audio/AudioRouter.h"
#include "audio/CaptureHost.h"
#include "control/AppModel.h"
#include "main/AccessSession.h"
#include "main/Agent.h"
#include "main/TranslatorReports.h"
#include "main/TurnFanOut.h"
#include "main/VirtualDeviceProbe.h"
#include "services/Account.h"
#include "services/OwnKeyMode.h"
#include "translation/Translator.h"

#include <QStringList>

#include <memory>

// The controller with its real router, account, capture host and model and no windows; the translator's
// network neighbours stay in memory and its mints complete only through serve(), so a started run stays
// connecting. Questions are recorded and answered with `answer`.
class AgentRig {
public:
    AgentRig();
    ~AgentRig();

    struct Minter final : SessionMinter {
        void createSession(const Request& request, std::function<void(const Outcome&)> completion) override;
        QStringList requests;
        std::vector<std::function<void(const Outcome&)>> completions;
    };

    // An engine session without a socket whose finish stays open until endFinish(), as an engine still
    // flushing does.
    class HeldSession final : public TranslationSession {
    public:
        using TranslationSession::TranslationSession;
        void connect() override {}
        void send(const QByteArray&) override {}
        void finish(std::function<void()> done) override { m_finished = std::move(done); }
        void becomeReady();
        void endFinish();

    private:
        std::function<void()> m_finished;
    };

    // Profile and configuration requests not answered yet.
    int requestsInFlight() const { return account.requestsInFlight(); }

    Minter minter;
    QStringList alerts;
    int answer = 1;
    AudioRouter router;
    Api api;
    Account account{api};
    CaptureHost capture;
    OwnKeyMode ownKey{api};
    AppModel model{api, ownKey};
    AccessSession session{model, account, ownKey};
    TurnFanOut turns{model, nullptr};
    VirtualDeviceProbe deviceProbe;

private:
    struct Neighbours;
    std::unique_ptr<Neighbours> m_neighbours;

public:
    std::shared_ptr<Translator> translator;
    std::unique_ptr<Agent> agent;
    // After the agent, as in the application.
    std::unique_ptr<TranslatorReports> reports;
    std::vector<std::shared_ptr<HeldSession>> sessions;

    // Answers the oldest mint still out; the session it opens is ready. Virtual time must run the
    // translator's deferred start first.
    HeldSession* serve();
};

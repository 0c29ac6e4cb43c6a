#include "AgentRig.h"

#include "audio/VirtualDevice.h"
#include "audio/VirtualMicSink.h"

#include <cmath>

using namespace Qt::StringLiterals;

struct AgentRig::Neighbours {
    struct Usage final : UsageReporter {
        void enqueue(const QString&, const QString&, qint64, const QList<Lane>&,
                     std::function<void(const Outcome&)>) override {}
    };
    struct Capture final : CaptureFeed {
        void setOnPcm(std::function<void(const QByteArray&)>) override {}
        std::optional<QString> start(const QString&, double) override { return std::nullopt; }
        void stop() override {}
    };
    struct Monitor final : PlaybackSink {
        std::optional<QString> start(double) override { return std::nullopt; }
        void enqueue(const QByteArray&) override {}
        void dropQueued() override {}
        void stop() override {}
    };
    struct Microphone final : MicrophoneFeed {
        std::optional<QString> start(double, std::function<void(const QByteArray&)>) override {
            return std::nullopt;
        }
        void stop() override {}
    };
    explicit Neighbours(VirtualMicOutput& virtualMic)
        : meeting(virtualMic) {}
    Usage usage;
    Capture capture;
    Monitor monitor;
    Microphone microphone;
    VirtualMicSink meeting;
};

void AgentRig::Minter::createSession(const Request& request, std::function<void(const Outcome&)> completion) {
    requests.append(request.direction);
    completions.push_back(std::move(completion));
}

void AgentRig::HeldSession::becomeReady() {
    setReady(true);
    if (const auto target = delegate())
        target->sessionDidBecomeReady(this);
}

void AgentRig::HeldSession::endFinish() {
    close();
    if (const auto done = std::exchange(m_finished, {}))
        done();
}

AgentRig::HeldSession* AgentRig::serve() {
    if (minter.completions.empty())
        return nullptr;
    const auto completion = minter.completions.front();
    minter.completions.erase(minter.completions.begin());
    const std::size_t before = sessions.size();
    completion({.minted = MintedSession{.engine = u"qwen"_s, .wsUrl = QUrl(u"wss://engine.example/"_s)},
                .failure = {}});
    if (sessions.size() == before)
        return nullptr;
    sessions.back()->becomeReady();
    return sessions.back().get();
}

AgentRig::AgentRig()
    : capture([] { return std::optional<QString>(u"/nonexistent/orvanta-audio-host"_s); })
    , deviceProbe([] { return virtualDeviceID().has_value(); })
    , m_neighbours(std::make_unique<Neighbours>(router.output())) {
    translator = std::make_shared<Translator>(Translator::Parts{
        .minter = minter,
        .usage = m_neighbours->usage,
        .capture = m_neighbours->capture,
        .headphones = m_neighbours->monitor,
        .microphone = m_neighbours->microphone,
        .meeting = m_neighbours->meeting,
        .makeSession =
            [this](const QString& direction, const MintedSession& minted) {
                sessions.push_back(std::make_shared<HeldSession>(direction, minted));
                return sessions.back();
            },
    });
    model.setAccount(&account);
    // An English test machine leaves the other side's language to the user.
    model.setTheirs(u"es"_s);
    agent = std::make_unique<Agent>(
        Agent::Parts{.model = model,
                     .router = router,
                     .account = account,
                     .ownKey = ownKey,
                     .session = session,
                     .capture = capture,
                     .translator = *translator,
                     .turns = turns,
                     .deviceProbe = deviceProbe,
                     .ask = [this](const QString& message, const QString&, const QStringList& buttons) {
                         alerts.append(message);
                         return buttons.isEmpty() ? 0 : answer;
                     }});
    QObject::connect(&router, &AudioRouter::failed, agent.get(), &Agent::audioFailed);
    QObject::connect(&account, &Account::profileFetched, &model, &AppModel::setProfile);
    QObject::connect(&account, &Account::loginExpired, agent.get(), &Agent::loginExpired);
    QObject::connect(&session, &AccessSession::signOutWanted, agent.get(), &Agent::appLogout);
    reports = std::make_unique<TranslatorReports>(TranslatorReports::Parts{
        .translator = *translator, .model = model, .account = account, .ownKey = ownKey, .turns = turns});
    QObject::connect(reports.get(), &TranslatorReports::failed, agent.get(), &Agent::translationFailed);
    QObject::connect(reports.get(), &TranslatorReports::turnArrived, agent.get(), &Agent::translationWorks);
    QObject::connect(reports.get(), &TranslatorReports::drainEnded, agent.get(), &Agent::drainEnded);
    model.setActions(agent.get());
}

AgentRig::~AgentRig() = default;

#include "AgentRig.h"
#include "DevServerProcess.h"
#include "EventLoopWait.h"
#include "ManualScheduler.h"
#include "SoundServer.h"
#include "audio/VirtualMicOutput.h"
#include "services/Api.h"
#include "services/Credentials.h"
#include "support/Localization.h"
#include "support/Scheduler.h"

#include <QProcess>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct FailureCase {
    const char* name;
    Mode::Value mode;
    // What the user reads first once the device is gone.
    const char* errorStart;
};

class AgentAudioFailure : public testing::TestWithParam<FailureCase> {
protected:
    void SetUp() override {
        m_server = std::make_unique<SoundServer>();
        ASSERT_TRUE(m_server->error().isEmpty()) << m_server->error().toStdString();
        ASSERT_EQ(SoundServer::run(SoundServer::scriptPath(u"virtual-device"_s), {u"install"_s}), 0);
        UILang::setCurrent(UILang::en);
        Credentials::setToken(u"token"_s);
        m_rig = std::make_unique<AgentRig>();
        m_rig->api.setBackendUrl(QUrl(u"http://127.0.0.1:1"_s));
        m_agent = m_rig->agent.get();
    }
    void TearDown() override {
        // Profile refreshes go to a port that refuses at once; let them finish before the agent goes.
        waitUntil([this] { return m_rig->requestsInFlight() == 0; }, std::chrono::seconds(5));
        m_rig.reset();
        Credentials::clear();
    }

    std::unique_ptr<SoundServer> m_server;
    std::unique_ptr<AgentRig> m_rig;
    Agent* m_agent = nullptr;
};

TEST_P(AgentAudioFailure, ALostVirtualMicrophoneEndsTheModeAndSaysSo) {
    const FailureCase& c = GetParam();
    m_agent->setMode(c.mode);
    ASSERT_EQ(m_agent->mode(), c.mode) << m_rig->model.errorText().toStdString();
    ASSERT_EQ(SoundServer::run(SoundServer::scriptPath(u"virtual-device"_s), {u"uninstall"_s}), 0);

    EXPECT_TRUE(waitUntil([this] { return m_agent->mode() == Mode::off; }));
    EXPECT_EQ(m_rig->model.mode(), Mode::off);
    EXPECT_FALSE(m_rig->model.isRunning());
    EXPECT_FALSE(m_rig->translator->isRunning());
    const QString error = m_rig->model.errorText();
    EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.errorStart))) << error.toStdString();
    EXPECT_TRUE(error.contains(L(u"virtual_mic_gone"))) << error.toStdString();
    // Nothing tells the user their microphone is fine while a device is what failed.
    EXPECT_FALSE(error.contains(L(u"fell_back_listen"))) << error.toStdString();
}

TEST_F(AgentAudioFailure, TwoWayFallsBackToPassThroughWhileItsDevicesWork) {
    m_agent->setMode(Mode::twoWay);
    ASSERT_EQ(m_agent->mode(), Mode::twoWay) << m_rig->model.errorText().toStdString();
    m_rig->reports->translatorDidFail(m_rig->translator.get(), u"socket closed"_s);
    EXPECT_EQ(m_agent->mode(), Mode::passthrough);
    EXPECT_EQ(m_rig->model.errorText(), L(u"two_way_retrying") + u"\nsocket closed"_s);

    // Out of time, trying again cannot help: the reason alone, and no pause that would start again. Told
    // by the report, not by its words.
    for (const QString& reason : {L(u"out_of_vp"), L(u"err_usage_limit_reached")}) {
        m_agent->setMode(Mode::twoWay);
        ASSERT_EQ(m_agent->mode(), Mode::twoWay) << m_rig->model.errorText().toStdString();
        m_rig->reports->translatorRanOut(m_rig->translator.get(), reason);
        EXPECT_EQ(m_agent->mode(), Mode::passthrough);
        EXPECT_EQ(m_rig->model.errorText(), reason);
        for (const int attempt : {1, 2, 3})
            EXPECT_NE(m_rig->model.status(), L(u"status_reconnecting", attempt)) << "a retry was scheduled";
    }
    m_agent->setMode(Mode::twoWay);
    m_rig->reports->translatorDidFail(m_rig->translator.get(), L(u"out_of_vp"));
    EXPECT_EQ(m_rig->model.errorText(), L(u"two_way_retrying") + u'\n' + L(u"out_of_vp"));
}

// Two-way lost to the server goes on as the user's own voice, asks the server again after a growing pause
// and translates again once it answers; "Try again" does not wait for the pause.
TEST_F(AgentAudioFailure, TwoWayStartsAgainWhenTheServerIsBack) {
    DevServerProcess server;
    ASSERT_TRUE(server.isRunning()) << server.error().toStdString();
    const QJsonObject answer = server.control(
        u"account"_s, {{u"email"_s, u"me@orvanta.test"_s}, {u"balance"_s, 500}, {u"issue_token"_s, true}});
    const QJsonObject data = answer.contains(u"data"_s) ? answer.value(u"data"_s).toObject() : answer;
    Credentials::setToken(data.value(u"access_token"_s).toString());
    ManualScheduler clock;
    Scheduler::setInstance(&clock);
    const auto settle = [this] { return waitUntil([this] { return m_rig->requestsInFlight() == 0; }); };

    for (const bool tryAgain : {false, true}) {
        SCOPED_TRACE(tryAgain ? "Try again" : "by itself");
        m_rig->api.setBackendUrl(QUrl(u"http://127.0.0.1:1"_s));
        m_agent->appStop();
        ASSERT_TRUE(settle());
        m_agent->appStart(true);
        ASSERT_EQ(m_agent->mode(), Mode::twoWay) << m_rig->model.errorText().toStdString();
        m_rig->reports->translatorDidFail(m_rig->translator.get(), u"socket closed"_s);
        ASSERT_TRUE(settle());
        EXPECT_EQ(m_agent->mode(), Mode::passthrough);
        EXPECT_TRUE(m_rig->model.errorText().startsWith(L(u"two_way_retrying")));
        EXPECT_EQ(m_rig->model.status(), L(u"status_reconnecting", 1));
        // Still away at the first pause's end: the next pause is longer, and nothing started.
        clock.advanceSeconds(Agent::kResumeFirstSeconds);
        ASSERT_TRUE(settle());
        EXPECT_EQ(m_agent->mode(), Mode::passthrough);
        EXPECT_FALSE(m_rig->model.serverProblem().isEmpty());
        m_rig->api.setBackendUrl(server.url());
        if (tryAgain) {
            m_rig->model.retryServer();
        } else {
            clock.advanceSeconds(Agent::kResumeFirstSeconds);
            ASSERT_TRUE(settle());
            EXPECT_EQ(m_agent->mode(), Mode::passthrough) << "the pause did not grow";
            clock.advanceSeconds(Agent::kResumeFirstSeconds);
        }
        ASSERT_TRUE(settle());
        EXPECT_EQ(m_agent->mode(), Mode::twoWay);
        EXPECT_TRUE(m_rig->model.errorText().isEmpty()) << m_rig->model.errorText().toStdString();
    }
    // A failure while the server answers waits for the pause too, and Stop ends the waiting.
    m_rig->reports->translatorDidFail(m_rig->translator.get(), u"socket closed"_s);
    ASSERT_TRUE(settle());
    EXPECT_EQ(m_agent->mode(), Mode::passthrough)
        << m_agent->mode().rawValue().toStdString() << " " << m_rig->model.errorText().toStdString();
    m_agent->appStop();
    const Mode stopped = m_agent->mode();
    clock.advanceSeconds(Agent::kResumeLongestSeconds);
    ASSERT_TRUE(settle());
    EXPECT_EQ(m_agent->mode(), stopped);
    EXPECT_NE(m_rig->model.status(), L(u"status_reconnecting", 1));
    EXPECT_FALSE(m_agent->mode().runsTranslator());
    Scheduler::setInstance(nullptr);
}

// A sound-server restart takes the virtual microphone for a moment: two-way says it stopped and why, and
// starts again once the device is back, unless the user chose something else meanwhile.
TEST_F(AgentAudioFailure, TwoWayWaitsForItsVirtualMicrophoneAndStartsAgain) {
    ManualScheduler clock;
    Scheduler::setInstance(&clock);
    for (const bool userStops : {false, true}) {
        SCOPED_TRACE(userStops ? "the user stops" : "the device comes back");
        m_agent->appStart(true);
        ASSERT_EQ(m_agent->mode(), Mode::twoWay) << m_rig->model.errorText().toStdString();
        m_agent->virtualDeviceAnswered(false);
        // Not listening alone in its place.
        EXPECT_EQ(m_agent->mode(), Mode::off);
        EXPECT_EQ(m_rig->model.errorText(), L(u"two_way_waits_for_virtual_mic"));
        if (userStops)
            m_agent->appStop();
        m_agent->virtualDeviceAnswered(true);
        EXPECT_EQ(m_agent->mode() == Mode::twoWay, !userStops);
        EXPECT_EQ(m_rig->model.twoWay(), !userStops);
        m_agent->appStop();
    }
    Scheduler::setInstance(nullptr);
}

// Idle pass-through feeds the virtual microphone only while a meeting program records from it; two-way
// always does.
TEST_F(AgentAudioFailure, QuitAsksOnlyWhileTheVirtualMicrophoneIsFed) {
    m_agent->setMode(Mode::passthrough);
    ASSERT_EQ(m_agent->mode(), Mode::passthrough) << m_rig->model.errorText().toStdString();
    EXPECT_TRUE(m_agent->shouldTerminate());
    EXPECT_TRUE(m_rig->alerts.isEmpty());
    {
        QProcess meeting;
        meeting.start(u"parec"_s, {u"--device=orvanta_virtual_audio"_s, u"/dev/null"_s});
        ASSERT_TRUE(meeting.waitForStarted());
        ASSERT_TRUE(waitUntil([] { return virtualMicrophoneInUse(); }));
        EXPECT_FALSE(m_agent->shouldTerminate());
        EXPECT_EQ(m_rig->alerts.size(), 1);
        meeting.kill();
        meeting.waitForFinished();
    }
    m_agent->setMode(Mode::twoWay);
    ASSERT_EQ(m_agent->mode(), Mode::twoWay) << m_rig->model.errorText().toStdString();
    EXPECT_FALSE(m_agent->shouldTerminate());
    EXPECT_EQ(m_rig->alerts.size(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, AgentAudioFailure,
    testing::Values(FailureCase{"Passthrough", Mode::passthrough, "The virtual microphone was removed"},
                    // Two-way falls back to pass-through, which needs the same device: all stops, and
                    // the reason is said first.
                    FailureCase{"TwoWay", Mode::twoWay, "The virtual microphone was removed"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

#include "EventLoopWait.h"
#include "SoundServer.h"
#include "audio/VirtualMicOutput.h"
#include "main/Agent.h"
#include "services/Api.h"
#include "services/Credentials.h"
#include "support/Localization.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The translator's network neighbours stay in memory (mints never complete); the virtual microphone and
// the microphone input are the agent's real ones on a real sound server.
struct Minter final : SessionMinter {
    void createSession(const Request&, std::function<void(const Outcome&)>) override {}
};
struct Usage final : UsageReporter {
    void enqueue(const QString&, const QString&, qint64, const QList<Lane>&,
                 std::function<void(const Outcome&)>) override {}
};
struct Capture final : CaptureFeed {
    void setOnPcm(std::function<void(const QByteArray&)>) override {}
    QString start(const QString&, bool, double) override { return {}; }
    void stop() override {}
};
struct Monitor final : MonitorSink {
    QString start(double) override { return {}; }
    void setVolume(float) override {}
    void enqueue(const QByteArray&) override {}
    void dropQueued() override {}
    void stop() override {}
};
struct Microphone final : MicrophoneFeed {
    Started start(std::function<void(const QByteArray&)>) override { return {.inputSampleRate = 48000}; }
    void stop() override {}
};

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
        Api::setBackendUrl(QUrl(u"http://127.0.0.1:1"_s));
        Agent::Options options;
        options.withWindows = false;
        options.captureHelper = [] { return std::optional<QString>(u"/nonexistent/orvanta-audio-host"_s); };
        options.alert = [](const QString&, const QString&, const QStringList&) { return 0; };
        options.makeTranslator = [this](CaptureHost&, std::function<void(const QByteArray&, double)> sink) {
            return std::make_shared<Translator>(Translator::Parts{
                m_minter, m_usage, m_capture, m_monitor, m_microphone, std::move(sink), {}});
        };
        m_agent = std::make_unique<Agent>(std::move(options));
        m_agent->translator().setDelegate(m_agent.get());
        m_agent->model().setActions(m_agent.get());
    }
    void TearDown() override {
        // Profile refreshes go to a port that refuses at once; let them finish before the agent goes.
        waitUntil([this] { return m_agent->requestsInFlight() == 0; }, std::chrono::seconds(5));
        m_agent.reset();
        Credentials::clear();
    }

    Minter m_minter;
    Usage m_usage;
    Capture m_capture;
    Monitor m_monitor;
    Microphone m_microphone;
    std::unique_ptr<SoundServer> m_server;
    std::unique_ptr<Agent> m_agent;
};

TEST_P(AgentAudioFailure, ALostVirtualMicrophoneEndsTheModeAndSaysSo) {
    const FailureCase& c = GetParam();
    m_agent->setMode(c.mode);
    ASSERT_EQ(m_agent->mode(), c.mode) << m_agent->model().errorText().toStdString();
    ASSERT_EQ(SoundServer::run(SoundServer::scriptPath(u"virtual-device"_s), {u"uninstall"_s}), 0);

    EXPECT_TRUE(waitUntil([this] { return m_agent->mode() == Mode::off; }));
    EXPECT_EQ(m_agent->model().mode(), Mode::off);
    EXPECT_FALSE(m_agent->model().isRunning());
    EXPECT_FALSE(m_agent->translator().isRunning());
    const QString error = m_agent->model().errorText();
    EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.errorStart))) << error.toStdString();
    EXPECT_TRUE(error.contains(u"The virtual microphone stopped"_s)) << error.toStdString();
}

TEST_F(AgentAudioFailure, TwoWayFallsBackToPassThroughWhileItsDevicesWork) {
    m_agent->setMode(Mode::translate);
    ASSERT_EQ(m_agent->mode(), Mode::translate) << m_agent->model().errorText().toStdString();
    m_agent->translatorDidFail(&m_agent->translator(), u"socket closed"_s);
    EXPECT_EQ(m_agent->mode(), Mode::passthrough);
    EXPECT_EQ(m_agent->model().errorText(), L(u"fell_back_duplex") + u"\nsocket closed"_s);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, AgentAudioFailure,
    testing::Values(FailureCase{"Passthrough", Mode::passthrough, "The virtual microphone stopped"},
                    // Two-way falls back to pass-through, which needs the same device: all stops.
                    FailureCase{"TwoWay", Mode::translate, "Translation dropped and stopped."}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

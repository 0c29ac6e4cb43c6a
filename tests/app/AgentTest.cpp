#include "main/Agent.h"

#include "DevServerProcess.h"
#include "EventLoopWait.h"
#include "TestEnvironment.h"
#include "services/Api.h"
#include "services/Credentials.h"
#include "support/Localization.h"
#include "support/Log.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QJsonObject>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// In-memory neighbours of the translator: mints never complete, so a started run stays connecting.
struct Minter final : SessionMinter {
    void createSession(const Request& request, std::function<void(const Outcome&)>) override {
        requests.append(request.direction);
    }
    QStringList requests;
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

void runPendingEvents() {
    QEventLoop loop;
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec();
}

class AgentTest : public ::testing::Test {
protected:
    void SetUp() override {
        UILang::setCurrent(UILang::en);
        Credentials::setToken(u"token"_s);
        Api::setBackendUrl(QUrl(u"http://127.0.0.1:1"_s));
        Agent::Options options;
        options.withWindows = false;
        options.captureHelper = [] { return std::optional<QString>(u"/nonexistent/orvanta-audio-host"_s); };
        options.alert = [this](const QString& message, const QString&, const QStringList& buttons) {
            alerts.append(message);
            return buttons.isEmpty() ? 0 : answer;
        };
        options.makeTranslator = [this](CaptureHost&, std::function<void(const QByteArray&, double)> sink) {
            return std::make_shared<Translator>(
                Translator::Parts{minter, usage, capture, monitor, microphone, std::move(sink), {}});
        };
        agent = std::make_unique<Agent>(std::move(options));
        agent->translator().setDelegate(agent.get());
        agent->model().setActions(agent.get());
    }
    void TearDown() override {
        // Profile refreshes go to a port that refuses at once; let them finish before the agent goes.
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (agent->requestsInFlight() == 0)
                loop.quit();
        });
        poll.start(5);
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        loop.exec();
        agent.reset();
        Credentials::clear();
    }

    Minter minter;
    Usage usage;
    Capture capture;
    Monitor monitor;
    Microphone microphone;
    QStringList alerts;
    int answer = 1;
    std::unique_ptr<Agent> agent;
};

} // namespace

TEST_F(AgentTest, StartChecks) {
    struct Case {
        const char* name;
        bool signedIn;
        std::optional<qint64> balance;
        Mode expected;
        QString error;
    };
    const QList<Case> cases = {
        {"no token", false, 500, Mode::off, QString()},
        {"balance at the minimum", true, 60, Mode::off, L(u"vp_too_low", 60)},
        {"balance not loaded yet", true, std::nullopt, Mode::listenOnly, QString()},
        {"balance above the minimum", true, 61, Mode::listenOnly, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        agent->setMode(Mode::off);
        if (c.signedIn)
            Credentials::setToken(u"token"_s);
        else
            Credentials::clear();
        agent->model().setVelkPoints(c.balance);
        agent->appStart(false);
        EXPECT_EQ(agent->mode(), c.expected);
        EXPECT_EQ(agent->model().mode(), c.expected);
        EXPECT_EQ(agent->model().errorText(), c.error);
        EXPECT_EQ(agent->translator().isRunning(), c.expected == Mode::listenOnly);
    }
}

TEST_F(AgentTest, SettingChangesInOneTurnRestartOnce) {
    agent->appRestartIfRunning();
    runPendingEvents();
    EXPECT_TRUE(minter.requests.isEmpty()); // not running: nothing restarts

    agent->appStart(false);
    runPendingEvents();
    ASSERT_EQ(minter.requests, QStringList{u"inbound"_s});
    agent->appRestartIfRunning();
    agent->appRestartIfRunning();
    runPendingEvents();
    runPendingEvents();
    EXPECT_EQ(minter.requests.size(), 2);
    EXPECT_EQ(agent->mode(), Mode::listenOnly);
}

TEST_F(AgentTest, FailureFallbacks) {
    agent->appStart(false);
    agent->translatorDidFail(&agent->translator(), u"socket closed"_s);
    EXPECT_EQ(agent->mode(), Mode::off);
    EXPECT_FALSE(agent->translator().isRunning());
    EXPECT_EQ(agent->model().errorText(), L(u"fell_back_listen") + u"\nsocket closed"_s);

    agent->appStart(false);
    agent->translatorDidFail(&agent->translator(), L(u"out_of_vp"));
    EXPECT_EQ(agent->mode(), Mode::off);
    EXPECT_EQ(agent->model().errorText(), L(u"out_of_vp"));

    agent->translatorDidFail(&agent->translator(), u"late"_s);
    EXPECT_EQ(agent->model().errorText(), u"late"_s);
}

TEST_F(AgentTest, SwitchingToTwoWayWhileListeningKeepsTheRecord) {
    agent->model().setSaveRecords(true);
    agent->appStart(false);
    agent->translatorDidFinishTurn(&agent->translator(), Translator::Direction::inbound, u"a"_s, u"b"_s);
    const QString file = agent->record().currentFilePath();
    ASSERT_FALSE(file.isEmpty());
    // Two-way needs the virtual device; without it the mode fails, but no second record is begun first.
    agent->appStart(true);
    EXPECT_NE(agent->mode(), Mode::listenOnly);
    EXPECT_TRUE(agent->record().currentFilePath().isEmpty());
    EXPECT_EQ(agent->model().turns().size(), 1);
}

TEST_F(AgentTest, QuitAsksOnlyWhileTheVirtualMicrophoneIsFed) {
    EXPECT_TRUE(agent->shouldTerminate());
    agent->appStart(false);
    EXPECT_TRUE(agent->shouldTerminate());
    EXPECT_TRUE(alerts.isEmpty());
}

TEST_F(AgentTest, RestoreStopsEverythingAndMirrorsOffOneTurnLater) {
    agent->appStart(false);
    agent->appRestore();
    EXPECT_EQ(agent->mode(), Mode::off);
    EXPECT_FALSE(agent->translator().isRunning());
    EXPECT_EQ(alerts, QStringList{u"Orvanta"_s});
    EXPECT_EQ(agent->model().mode(), Mode::listenOnly);
    runPendingEvents();
    EXPECT_EQ(agent->model().mode(), Mode::off);
}

TEST_F(AgentTest, MenuModeChoiceIgnoresUnknownValues) {
    agent->appStart(false);
    agent->selectMode(u"listenonly"_s);
    EXPECT_EQ(agent->mode(), Mode::listenOnly);
    agent->selectMode(u"off"_s);
    EXPECT_EQ(agent->mode(), Mode::off);
}

TEST_F(AgentTest, QuittingRestoresOnceHoweverTheEndIsAnnounced) {
    Log::start();
    agent->appStart(false);
    // The tray's or the window's quit, then the application's own end notice.
    agent->quit();
    agent->willTerminate();
    Log::flush();
    QFile log(Log::filePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll().count("\"restored_to_normal\""), 1);
    EXPECT_EQ(agent->mode(), Mode::off);
    EXPECT_TRUE(alerts.isEmpty());
}

// The user signed out and in to another account while a profile request of the first was on its way: its
// answer (a balance, or an expired sign-in) belongs to nobody any more.
TEST_F(AgentTest, AProfileAnswerForAnEarlierSignInIsDropped) {
    DevServerProcess server;
    ASSERT_TRUE(server.isRunning());
    Api::setBackendUrl(server.url());
    const auto tokenFor = [&server](const QString& email, int balance) {
        const QJsonObject answer = server.control(
            u"account"_s, {{u"email"_s, email}, {u"balance"_s, balance}, {u"issue_token"_s, true}});
        const QJsonObject data = answer.contains(u"data"_s) ? answer.value(u"data"_s).toObject() : answer;
        return data.value(u"access_token"_s).toString();
    };
    const QString first = tokenFor(u"first@orvanta.test"_s, 111);
    const QString second = tokenFor(u"second@orvanta.test"_s, 222);
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    const auto settle = [this] { return waitUntil([this] { return agent->requestsInFlight() == 0; }); };

    struct Case {
        const char* name;
        bool firstExpired;
    };
    for (const Case c : {Case{"balance", false}, Case{"expired sign-in", true}}) {
        SCOPED_TRACE(c.name);
        agent->model().setVelkPoints(std::nullopt);
        if (c.firstExpired)
            server.control(u"account"_s, {{u"email"_s, u"first@orvanta.test"_s}, {u"revoke_tokens"_s, true}});
        Credentials::setToken(first);
        agent->appDidLogin();
        Credentials::setToken(second);
        ASSERT_TRUE(settle());
        EXPECT_EQ(agent->model().velkPoints(), std::nullopt);
        EXPECT_EQ(Credentials::token(), std::optional<QString>(second));
        EXPECT_TRUE(agent->model().loggedIn());
    }
    // The current sign-in's answer is applied.
    agent->appDidLogin();
    ASSERT_TRUE(settle());
    EXPECT_EQ(agent->model().velkPoints(), std::optional<qint64>(222));
}

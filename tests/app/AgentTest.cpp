#include "AgentRig.h"
#include "DevServerProcess.h"
#include "EventLoopWait.h"
#include "ManualScheduler.h"
#include "TestEnvironment.h"
#include "services/Api.h"
#include "services/Credentials.h"
#include "support/GlossaryBook.h"
#include "support/Localization.h"
#include "support/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonObject>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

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
        rig = std::make_unique<AgentRig>();
        rig->api.setBackendUrl(QUrl(u"http://127.0.0.1:1"_s));
        agent = rig->agent.get();
    }
    void TearDown() override {
        // Profile refreshes go to a port that refuses at once; let them finish before the agent goes.
        waitUntil([this] { return rig->requestsInFlight() == 0; }, std::chrono::seconds(5));
        rig.reset();
        Credentials::clear();
    }

    std::unique_ptr<AgentRig> rig;
    Agent* agent = nullptr;
};

} // namespace

TEST_F(AgentTest, StartChecks) {
    struct Case {
        const char* name;
        bool signedIn;
        std::optional<qint64> balance;
        Mode expected;
        QString error;
        QString target = u"system"_s;
    };
    const QList<Case> cases = {
        {"no token", false, 500, Mode::off, QString()},
        {"the chosen program ended", true, 500, Mode::off, L(u"source_ended_refused", u"paplay"_s),
         u"pid:42"_s},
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
        rig->model.setVelkPoints(c.balance);
        // A program is chosen while listed; the one that ended is listed no more.
        const bool program = c.target != u"system"_s;
        if (program)
            rig->model.setSources({{c.target, u"paplay"_s, true}});
        rig->model.setCaptureTarget(c.target);
        if (program)
            rig->model.setSources({});
        agent->appStart(false);
        EXPECT_EQ(agent->mode(), c.expected);
        EXPECT_EQ(rig->model.mode(), c.expected);
        EXPECT_EQ(rig->model.errorText(), c.error);
        EXPECT_EQ(rig->translator->isRunning(), c.expected == Mode::listenOnly);
    }
}

TEST_F(AgentTest, SettingChangesInOneTurnRestartOnce) {
    agent->appRestartIfRunning();
    runPendingEvents();
    EXPECT_TRUE(rig->minter.requests.isEmpty()); // not running: nothing restarts

    agent->appStart(false);
    runPendingEvents();
    ASSERT_EQ(rig->minter.requests, QStringList{u"inbound"_s});
    agent->appRestartIfRunning();
    agent->appRestartIfRunning();
    runPendingEvents();
    runPendingEvents();
    EXPECT_EQ(rig->minter.requests.size(), 2);
    EXPECT_EQ(agent->mode(), Mode::listenOnly);
}

TEST_F(AgentTest, FailureFallbacks) {
    agent->appStart(false);
    rig->reports->translatorDidFail(rig->translator.get(), u"socket closed"_s);
    EXPECT_EQ(agent->mode(), Mode::off);
    EXPECT_FALSE(rig->translator->isRunning());
    EXPECT_EQ(rig->model.errorText(), L(u"fell_back_listen") + u"\nsocket closed"_s);

    agent->appStart(false);
    rig->reports->translatorRanOut(rig->translator.get(), L(u"out_of_vp"));
    EXPECT_EQ(agent->mode(), Mode::off);
    EXPECT_EQ(rig->model.errorText(), L(u"out_of_vp"));

    rig->reports->translatorDidFail(rig->translator.get(), u"late"_s);
    EXPECT_EQ(rig->model.errorText(), u"late"_s);
}

// The meeting program gone for good is the end of the meeting, not a dropped translation: the one reason
// alone, and nothing when nothing ran.
TEST_F(AgentTest, StoppingForAReasonSaysOnlyThatReason) {
    agent->appStart(false);
    agent->stopBecause(u"paplay closed"_s);
    EXPECT_EQ(agent->mode(), Mode::off);
    EXPECT_FALSE(rig->translator->isRunning());
    EXPECT_EQ(rig->model.errorText(), u"paplay closed"_s);

    rig->model.setErrorText(QString());
    agent->stopBecause(u"late"_s);
    EXPECT_TRUE(rig->model.errorText().isEmpty());
}

TEST_F(AgentTest, SwitchingToTwoWayWhileListeningKeepsTheRecord) {
    rig->model.setSaveRecords(true);
    agent->appStart(false);
    rig->reports->translatorDidFinishTurn(rig->translator.get(), Translator::Direction::inbound, u"a"_s,
                                          u"b"_s, {});
    const QString file = rig->turns.record().currentFilePath();
    ASSERT_FALSE(file.isEmpty());
    // Two-way needs the virtual device; without it the mode fails, but no second record is begun first.
    agent->appStart(true);
    EXPECT_NE(agent->mode(), Mode::listenOnly);
    EXPECT_TRUE(rig->turns.record().currentFilePath().isEmpty());
    EXPECT_EQ(rig->model.conversation().turns().size(), 1);
}

// Where the line's model takes no glossary, the transcript and the record get its fixed spellings; where it
// takes one, the engine's text is kept as it came.
TEST_F(AgentTest, TheGlossarySpellsTheTextWhereTheModelTakesNone) {
    GlossaryBook::store({u"en"_s, u"zh"_s, {{u"Orvanta"_s, u"奥凡塔"_s}}});
    rig->model.setSaveRecords(true);
    rig->model.setEngine(u"gemini"_s);
    rig->model.setMine(u"zh"_s);
    rig->model.setTheirs(u"en"_s);
    const struct {
        const char* model;
        const char* source;
        const char* target;
    } cases[] = {
        {"gemini-4-live-translate", "we use Orvanta", "我们用 奥凡塔"},
        {"gemini-2.5-flash-native-audio-preview-12-2025", "we use orvanta", "我们用 Orvanta"},
    };
    agent->appStart(false);
    for (const auto& c : cases) {
        VoiceConfig config = rig->model.config();
        config.lanes[u"gemini"_s].model = QString::fromLatin1(c.model);
        rig->model.setConfig(config);
        rig->reports->translatorDidFinishTurn(rig->translator.get(), Translator::Direction::inbound,
                                              u"we use orvanta"_s, u"我们用 Orvanta"_s, {});
        ASSERT_FALSE(rig->model.conversation().turns().isEmpty());
        EXPECT_EQ(rig->model.conversation().turns().last().source, QString::fromUtf8(c.source)) << c.model;
        EXPECT_EQ(rig->model.conversation().turns().last().target, QString::fromUtf8(c.target)) << c.model;
    }
    QFile record(rig->turns.record().currentFilePath());
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(record.readAll()).contains(u"我们用 奥凡塔"_s));
    GlossaryBook::store({u"en"_s, u"zh"_s, {}});
}

TEST_F(AgentTest, QuitAsksOnlyWhileTheVirtualMicrophoneIsFed) {
    EXPECT_TRUE(agent->shouldTerminate());
    agent->appStart(false);
    EXPECT_TRUE(agent->shouldTerminate());
    EXPECT_TRUE(rig->alerts.isEmpty());
}

TEST_F(AgentTest, RestoreStopsEverythingAndMirrorsOffOneTurnLater) {
    agent->appStart(false);
    agent->appRestore();
    EXPECT_EQ(agent->mode(), Mode::off);
    EXPECT_FALSE(rig->translator->isRunning());
    EXPECT_EQ(rig->alerts, QStringList{L(u"restore")});
    EXPECT_EQ(rig->model.mode(), Mode::listenOnly);
    runPendingEvents();
    EXPECT_EQ(rig->model.mode(), Mode::off);
}

TEST_F(AgentTest, MenuModeChoiceIgnoresUnknownValues) {
    agent->appStart(false);
    agent->appSelectMode(u"listenonly"_s);
    EXPECT_EQ(agent->mode(), Mode::listenOnly);
    agent->appSelectMode(u"off"_s);
    EXPECT_EQ(agent->mode(), Mode::off);
}

TEST_F(AgentTest, QuittingRestoresOnceHoweverTheEndIsAnnounced) {
    Log::start();
    agent->appStart(false);
    // The tray's or the window's quit, then the application's own end notice.
    agent->appQuit();
    agent->willTerminate();
    Log::flush();
    QFile log(Log::filePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll().count("\"restored_to_normal\""), 1);
    EXPECT_EQ(agent->mode(), Mode::off);
    EXPECT_TRUE(rig->alerts.isEmpty());
}

// A run that reaches the engine, on virtual time: the engine's last words after a stop are in the test's
// hands.
class AgentDrainTest : public AgentTest {
protected:
    void SetUp() override {
        AgentTest::SetUp();
        earlier = QDir(MeetingRecord::folder()).entryList({u"*.jsonl"_s}, QDir::Files);
        rig->model.setSaveRecords(true);
        agent->appStart(false);
        clock.runDue();
        session = rig->serve();
        ASSERT_NE(session, nullptr);
    }
    void say(const QString& source, const QString& target, bool final) {
        rig->translator->sessionDidTranscribeSource(session, source, true);
        rig->translator->sessionDidTranscribeTarget(session, target, final);
    }
    // The record this run wrote.
    QString recorded() const {
        QStringList files = QDir(MeetingRecord::folder()).entryList({u"*.jsonl"_s}, QDir::Files);
        files.removeIf([this](const QString& file) { return earlier.contains(file); });
        if (files.size() != 1)
            return u"records: %1"_s.arg(files.size());
        QFile file(MeetingRecord::folder() + u'/' + files.first());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    ManualScheduler clock;
    QStringList earlier;
    AgentRig::HeldSession* session = nullptr;
};

TEST_F(AgentDrainTest, TheSentenceHeardAtStopIsFinishedInTheConversationAndTheRecord) {
    say(u"Guten Morgen, alle"_s, u"Good morning,"_s, false);
    agent->appStop();
    EXPECT_TRUE(rig->translator->isDraining());
    EXPECT_TRUE(rig->model.conversation().turns().isEmpty());
    rig->translator->sessionDidTranscribeTarget(session, u" everyone"_s, false);
    session->endFinish();
    ASSERT_EQ(rig->model.conversation().turns().size(), 1);
    EXPECT_EQ(rig->model.conversation().turns()[0].target, u"Good morning, everyone"_s);
    // The record has closed with the sentence in it.
    EXPECT_TRUE(rig->turns.record().currentFilePath().isEmpty());
    EXPECT_TRUE(recorded().contains(u"Good morning, everyone"_s)) << recorded().toStdString();
}

TEST_F(AgentDrainTest, AQuitDuringTheDrainEndsWithinTheBoundKeepingTheRecord) {
    say(u"Eins"_s, u"One"_s, true);
    say(u"Zwei"_s, u"Two"_s, false);
    agent->appQuit();
    // Still waiting for the engine's last word: nothing restored, the record open.
    clock.advanceSeconds(TranslationSession::kFinishTimeoutSeconds - 1);
    EXPECT_EQ(agent->mode(), Mode::listenOnly);
    EXPECT_FALSE(rig->turns.record().currentFilePath().isEmpty());
    // The engine never answers: at the bound the quit goes on with what it said.
    clock.advanceSeconds(1);
    EXPECT_EQ(agent->mode(), Mode::off);
    EXPECT_TRUE(session->isClosed());
    EXPECT_TRUE(rig->turns.record().currentFilePath().isEmpty());
    const QString record = recorded();
    EXPECT_TRUE(record.contains(u"\"One\""_s) && record.contains(u"\"Two\""_s)) << record.toStdString();
    EXPECT_EQ(rig->model.conversation().turns().size(), 2);
}

// The user signed out and in to another account while a profile request of the first was on its way: its
// answer (a balance, or an expired sign-in) belongs to nobody any more.
TEST_F(AgentTest, AProfileAnswerForAnEarlierSignInIsDropped) {
    DevServerProcess server;
    ASSERT_TRUE(server.isRunning());
    rig->api.setBackendUrl(server.url());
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
    const auto settle = [this] { return waitUntil([this] { return rig->requestsInFlight() == 0; }); };

    struct Case {
        const char* name;
        bool firstExpired;
    };
    for (const Case c : {Case{"balance", false}, Case{"expired sign-in", true}}) {
        SCOPED_TRACE(c.name);
        rig->model.setVelkPoints(std::nullopt);
        if (c.firstExpired)
            server.control(u"account"_s, {{u"email"_s, u"first@orvanta.test"_s}, {u"revoke_tokens"_s, true}});
        Credentials::setToken(first);
        agent->appDidLogin();
        Credentials::setToken(second);
        ASSERT_TRUE(settle());
        EXPECT_EQ(rig->model.velkPoints(), std::nullopt);
        EXPECT_EQ(Credentials::token(), std::optional<QString>(second));
        EXPECT_TRUE(rig->model.loggedIn());
    }
    // The current sign-in's answer is applied.
    agent->appDidLogin();
    ASSERT_TRUE(settle());
    EXPECT_EQ(rig->model.velkPoints(), std::optional<qint64>(222));
}

// The sound server's silence is said while it lasts: the sentence goes once the server answers again.
TEST_F(AgentTest, TheSoundServerAnsweringAgainTakesBackItsSilence) {
    rig->model.setVelkPoints(500);
    agent->appStart(false);
    ASSERT_EQ(agent->mode(), Mode::listenOnly);
    agent->audioFailed(L(u"sound_server_down"));
    ASSERT_TRUE(rig->model.errorText().contains(L(u"sound_server_down")));
    agent->soundServerAnswered();
    EXPECT_EQ(rig->model.errorText(), QString());

    // Any other message stays.
    rig->model.setErrorText(u"paplay closed"_s);
    agent->soundServerAnswered();
    EXPECT_EQ(rig->model.errorText(), u"paplay closed"_s);
}

#include "EngineEndpoint.h"
#include "EventLoopWait.h"
#include "ManualScheduler.h"
#include "TranslatorHarness.h"
#include "support/Localization.h"

#include <QTimer>
#include <QtEndian>

#include <cmath>
#include <gtest/gtest.h>
#include <mutex>

using namespace Qt::StringLiterals;

using namespace std::chrono_literals;

namespace {

// Mints sessions of one engine on the in-process simulator. Lifetimes are given in order; the last one
// repeats.
class SimulatorMinter final : public SessionMinter {
public:
    SimulatorMinter(EngineEndpoint& endpoint, QString engine, std::vector<double> lifetimes)
        : m_endpoint(endpoint)
        , m_engine(std::move(engine))
        , m_lifetimes(std::move(lifetimes)) {}

    void createSession(const Request& request, std::function<void(const Outcome&)> completion) override {
        const double lifetime = m_lifetimes[std::min(std::size_t(minted++), m_lifetimes.size() - 1)];
        MintedSession session =
            m_endpoint.mint(m_engine, lifetime, request.sourceLanguage, request.targetLanguage);
        // The translator reads the expiry on its own clock, which a test may run on virtual time.
        session.expiresAt = Scheduler::instance().now().addMSecs(qint64(lifetime * 1000));
        laneRefs.push_back(session.laneRef);
        QTimer::singleShot(0, [completion, session] { completion({.minted = session, .failure = {}}); });
    }

    int minted = 0;
    std::vector<QString> laneRefs;

private:
    EngineEndpoint& m_endpoint;
    const QString m_engine;
    const std::vector<double> m_lifetimes;
};

class CountingMonitor final : public PlaybackSink {
public:
    std::optional<QString> start(double) override { return std::nullopt; }
    void enqueue(const QByteArray& pcm) override { bytes += pcm.size(); }
    void dropQueued() override {}
    void stop() override {}
    std::atomic<qint64> bytes{0};
};

class Turns final : public TranslatorDelegate {
public:
    void translatorDidUpdateStatus(Translator*, const QString& status) override {
        statuses.push_back(status);
    }
    void translatorDidUpdateTurn(Translator*, Translator::Direction, const QString&,
                                 const QString&) override {}
    void translatorDidFinishTurn(Translator*, Translator::Direction, const QString& source,
                                 const QString& target, const Translator::Attribution&) override {
        finished.push_back(source + u" → "_s + target);
    }
    void translatorDidFail(Translator*, const QString& reason) override { failures.push_back(reason); }
    void translatorDidCharge(Translator*, qint64, qint64) override {}
    void translatorDidEndDrain(Translator*) override { ++drains; }
    int drains = 0;
    std::vector<QString> statuses;
    std::vector<QString> finished;
    std::vector<QString> failures;
};

// 40 ms of 16 kHz capture (the engine's input rate): a tone for the first 0.6 s of every 1.2 s, silence
// otherwise.
QByteArray captureChunk(int index) {
    constexpr int samples = 640;
    QByteArray pcm(samples * 2, '\0');
    const bool speaking = (index % 30) < 15;
    for (int i = 0; speaking && i < samples; ++i) {
        const double t = double(index * samples + i) / 16000.0;
        qToLittleEndian(qint16(9000 * std::sin(2 * M_PI * 300 * t)), pcm.data() + 2 * i);
    }
    return pcm;
}

int sum(const EngineSimulator& engine, int EngineConnection::Record::*field) {
    int total = 0;
    for (const auto& record : engine.records())
        total += (*record).*field;
    return total;
}

// A translator on the inbound lane with real sessions against the in-process simulator.
struct EngineLane {
    EngineLane(const QString& engineName, std::vector<double> lifetimes)
        : minter(endpoint, engineName, std::move(lifetimes)) {
        translator->setDelegate(&turns);
        setup.engine = engineName;
    }
    ~EngineLane() { translator->stop(); }

    bool waitLive() {
        const QString live = L(u"status_live");
        return waitUntil([&] { return !turns.statuses.empty() && turns.statuses.back() == live; }, 10s);
    }
    // Feeds `chunks` of capture at twice real time; `during` runs once after `at` chunks.
    bool feed(int chunks, int at = -1, const std::function<void()>& during = {}) {
        QTimer feeder;
        QObject::connect(&feeder, &QTimer::timeout, [&] {
            capture.onPcm(captureChunk(fed++));
            if (fed == at && during)
                during();
        });
        feeder.start(20);
        return waitUntil([&] { return fed >= chunks; }, 20s);
    }
    // Every fed chunk reached the engine and every segment it counted came back as a finished turn.
    void expectNothingLost() {
        ASSERT_TRUE(waitUntil(
            [&] { return sum(endpoint.engine, &EngineConnection::Record::audioMessages) == fed; }, 10s))
            << sum(endpoint.engine, &EngineConnection::Record::audioMessages) << " of " << fed;
        const int segments = sum(endpoint.engine, &EngineConnection::Record::segments);
        ASSERT_TRUE(waitUntil([&] { return int(turns.finished.size()) == segments; }, 10s))
            << turns.finished.size() << " turns for " << segments << " segments";
        // A tone cut by the swap may be too short on one side to count; every counted one is answered.
        EXPECT_GE(segments, 4);
        for (const auto& record : endpoint.engine.records())
            EXPECT_TRUE(record->refusals.isEmpty()) << record->refusals.join(u'\n').toStdString();
    }

    EngineEndpoint endpoint;
    SimulatorMinter minter;
    TranslatorHarness::Usage usage;
    TranslatorHarness::Capture capture;
    TranslatorHarness::Microphone microphone;
    CountingMonitor monitor;
    TranslatorHarness::Playback meeting;
    std::shared_ptr<Translator> translator = std::make_shared<Translator>(Translator::Parts{
        .minter = minter,
        .usage = usage,
        .capture = capture,
        .headphones = monitor,
        .microphone = microphone,
        .meeting = meeting,
        .makeSession = {},
    });
    Turns turns;
    Translator::Setup setup{.token = u"user-token"_s, .languages = {.mine = u"en"_s, .theirs = u"de"_s}};
    int fed = 0;
};

// Real time and real sockets: the engine announces the end of the first session (it lives 4 s), the
// translator swaps in a replacement while audio keeps flowing, and every chunk and every answered segment
// arrives.
TEST(TranslatorWithEngine, GeminiSwapsSessionsOnGoAwayWithoutLosingAudioOrTurns) {
    EngineLane lane(u"gemini"_s, {4.0, 60.0});
    lane.translator->start(lane.setup);
    ASSERT_TRUE(lane.waitLive());
    // 6 s of capture at twice real time, across the go-away at 2 s and the swap.
    ASSERT_TRUE(lane.feed(150));
    lane.expectNothingLost();
    const auto& records = lane.endpoint.engine.records();
    EXPECT_EQ(lane.minter.minted, 2);
    ASSERT_EQ(records.size(), 2u);
    // The old session was asked to finish, flushed what it held, and only then closed.
    EXPECT_TRUE(records[0]->finished);
    EXPECT_EQ(records[0]->closeCode, 1001);
    EXPECT_GT(records[0]->audioMessages, 0);
    EXPECT_GT(records[1]->audioMessages, 0);
    EXPECT_GT(lane.monitor.bytes.load(), 0);
    EXPECT_TRUE(lane.turns.failures.empty());
    EXPECT_EQ(lane.translator->liveSession(Translator::Direction::inbound)->minted().laneRef,
              lane.minter.laneRefs[1]);
}

// The same with the Qwen dialect, which announces nothing: the scheduled renewal starts the replacement
// (the lane's timers run on virtual time, the sockets and the audio in real time).
TEST(TranslatorWithEngine, QwenSwapsSessionsOnRenewalWithoutLosingAudioOrTurns) {
    ManualScheduler clock;
    EngineLane lane(u"qwen"_s, {600.0});
    lane.translator->start(lane.setup);
    clock.runDue();
    ASSERT_TRUE(lane.waitLive());
    ASSERT_TRUE(lane.feed(150, 50, [&] { clock.advanceSeconds(510); }));
    lane.expectNothingLost();
    const auto& records = lane.endpoint.engine.records();
    EXPECT_EQ(lane.minter.minted, 2);
    ASSERT_EQ(records.size(), 2u);
    // The old session was asked to finish, flushed what it held, and only then closed.
    EXPECT_TRUE(records[0]->finished);
    EXPECT_EQ(records[0]->closeCode, 1001);
    EXPECT_GT(records[0]->audioMessages, 0);
    EXPECT_GT(records[1]->audioMessages, 0);
    EXPECT_TRUE(lane.turns.failures.empty());
    EXPECT_EQ(lane.translator->liveSession(Translator::Direction::inbound)->minted().laneRef,
              lane.minter.laneRefs[1]);
}

// OpenAI's stream has no turns, so its turns need not match the engine's segments one to one; the
// renewal's swap must still lose no audio and no word: every answered segment's translation is in exactly
// one finished turn.
TEST(TranslatorWithEngine, OpenAiSwapsSessionsOnRenewalWithoutLosingAWord) {
    ManualScheduler clock;
    EngineLane lane(u"openai"_s, {600.0});
    lane.translator->start(lane.setup);
    clock.runDue();
    ASSERT_TRUE(lane.waitLive());
    ASSERT_TRUE(lane.feed(150, 50, [&] { clock.advanceSeconds(510); }));
    ASSERT_TRUE(waitUntil(
        [&] { return sum(lane.endpoint.engine, &EngineConnection::Record::audioMessages) == lane.fed; },
        10s));
    const int segments = sum(lane.endpoint.engine, &EngineConnection::Record::segments);
    EXPECT_GE(segments, 4);
    const auto translated = [&] {
        int count = 0;
        // Each answer is one sentence ("This is translation number 1.").
        for (const QString& turn : lane.turns.finished)
            count += int(turn.section(u" → "_s, 1).count(u'.'));
        return count;
    };
    // The last turn closes once the stream has been quiet after its sentence.
    ASSERT_TRUE(waitUntil([&] { return translated() == segments; }, 10s))
        << translated() << " of " << segments;
    const auto& records = lane.endpoint.engine.records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_TRUE(records[0]->finished);
    for (const auto& record : records)
        EXPECT_TRUE(record->refusals.isEmpty()) << record->refusals.join(u'\n').toStdString();
    EXPECT_TRUE(lane.turns.failures.empty());
}

// Stop in the middle of a sentence: the engine finishes it during the drain and it arrives whole as the
// last turn; the headphones got nothing after the stop.
TEST(TranslatorWithEngine, TheSentenceSpokenJustBeforeStopArrivesWhole) {
    for (const QString& engine : {u"qwen"_s, u"gemini"_s}) {
        SCOPED_TRACE(engine.toStdString());
        EngineLane lane(engine, {600.0});
        lane.translator->start(lane.setup);
        ASSERT_TRUE(lane.waitLive());
        // One whole tone, a pause, and 0.4 s of the next tone.
        ASSERT_TRUE(lane.feed(40));
        ASSERT_TRUE(waitUntil(
            [&] { return sum(lane.endpoint.engine, &EngineConnection::Record::audioMessages) == lane.fed; },
            10s));
        lane.translator->stop();
        const qint64 played = lane.monitor.bytes.load();
        ASSERT_TRUE(waitUntil([&] { return lane.turns.drains == 1; }, 10s));
        const int segments = sum(lane.endpoint.engine, &EngineConnection::Record::segments);
        EXPECT_EQ(segments, 2);
        EXPECT_EQ(int(lane.turns.finished.size()), segments);
        ASSERT_EQ(lane.endpoint.engine.records().size(), 1u);
        EXPECT_TRUE(lane.endpoint.engine.records()[0]->finished);
        EXPECT_EQ(lane.monitor.bytes.load(), played);
        EXPECT_FALSE(lane.translator->isDraining());
    }
}

// An engine that opens but never accepts the setup: each session fails at the readiness deadline, the
// lane reconnects three times and gives up, and the user is never charged for it.
TEST(TranslatorWithEngine, ALaneWhoseEngineNeverGetsReadyFailsAndCostsNothing) {
    ManualScheduler clock;
    EngineLane lane(u"gemini"_s, {600.0});
    lane.endpoint.engine.setStalled(true);
    lane.translator->start(lane.setup);
    clock.runDue();
    const auto setupReceived = [&](std::size_t sessions) {
        return waitUntil(
            [&] {
                const auto& records = lane.endpoint.engine.records();
                return records.size() == sessions && records.back()->messages.size() == 1;
            },
            10s);
    };
    for (int attempt = 0; attempt <= 3; ++attempt) {
        if (attempt > 0)
            clock.advanceSeconds(1.5 * attempt);
        ASSERT_TRUE(setupReceived(std::size_t(attempt + 1))) << attempt;
        // Let the opened session arm its deadline.
        waitUntil([] { return false; }, 50ms);
        clock.advanceSeconds(15);
        ASSERT_TRUE(waitUntil([&] { return lane.endpoint.engine.openConnections() == 0; }, 10s)) << attempt;
        waitUntil([] { return false; }, 50ms);
    }
    clock.advanceSeconds(505 - double(clock.elapsed().count()) / 1000.0);
    ASSERT_EQ(lane.turns.failures.size(), 1u);
    EXPECT_EQ(lane.turns.failures[0], L(u"lane_failed", L(u"them"), L(u"engine_setup_timeout", 15)));
    EXPECT_TRUE(lane.usage.beats.empty());
    EXPECT_EQ(lane.minter.minted, 4);
}

} // namespace

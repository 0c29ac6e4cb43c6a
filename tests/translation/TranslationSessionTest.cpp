#include "translation/TranslationSession.h"

#include "EngineEndpoint.h"
#include "EventLoopWait.h"
#include "ManualScheduler.h"
#include "RawEnginePeer.h"
#include "support/Localization.h"
#include "support/WorkQueue.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QRegularExpression>
#include <QThread>
#include <QWebSocket>
#include <QtEndian>

#include <cmath>
#include <gtest/gtest.h>
#include <mutex>

using namespace Qt::StringLiterals;

using namespace std::chrono_literals;

namespace {

// Settles queued reports so a test can check that nothing more arrives.
void drain() {
    for (int i = 0; i < 30; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
}

class Recorder final : public TranslationSessionDelegate {
public:
    std::vector<std::string> events;
    std::atomic<int> audioChunks{0};
    std::atomic<qsizetype> audioBytes{0};
    std::atomic<bool> audioOnMainThread{false};

    void sessionWasInterrupted(TranslationSession*) override { events.push_back("interrupted"); }
    void sessionDidProduceAudio(TranslationSession*, const QByteArray& pcm) override {
        audioOnMainThread = audioOnMainThread || QThread::currentThread() == qApp->thread();
        ++audioChunks;
        audioBytes += pcm.size();
    }
    void sessionDidTranscribeSource(TranslationSession*, const QString& text, bool) override {
        add(u"source "_s + text);
    }
    void sessionDidTranscribeTarget(TranslationSession*, const QString& text, bool isFinal) override {
        add((isFinal ? u"final "_s : u"delta "_s) + text);
    }
    void sessionDidUpdateTargetSnapshot(TranslationSession*, const QString& text) override {
        add(u"snapshot "_s + text);
    }
    void sessionDidDetect(TranslationSession*, const QString& language, const QString& speaker) override {
        add(u"detected "_s + language + u'|' + speaker);
    }
    void sessionDidFail(TranslationSession*, const QString& reason) override { add(u"fail "_s + reason); }
    void sessionDidBecomeReady(TranslationSession*) override { add(u"ready"_s); }
    void sessionWillGoAway(TranslationSession*, std::optional<double> secondsLeft) override {
        add(secondsLeft ? u"goAway %1"_s.arg(*secondsLeft) : u"goAway none"_s);
    }
    int count(const std::string& prefix) const {
        EXPECT_TRUE(QThread::currentThread() == qApp->thread());
        return int(std::count_if(events.begin(), events.end(),
                                 [&](const std::string& e) { return e.starts_with(prefix); }));
    }

private:
    void add(const QString& event) {
        EXPECT_EQ(QThread::currentThread(), qApp->thread()) << event.toStdString();
        events.push_back(event.toStdString());
    }
};

// 16 kHz speech stand-in: a loud 440 Hz tone, then silence long enough to end the segment.
QByteArray burst(double toneSeconds, double silenceSeconds) {
    const int tone = int(toneSeconds * 16000);
    const int total = tone + int(silenceSeconds * 16000);
    QByteArray pcm(total * 2, '\0');
    for (int i = 0; i < tone; ++i)
        qToLittleEndian(qint16(8000 * std::sin(2 * M_PI * 440 * i / 16000.0)), pcm.data() + 2 * i);
    return pcm;
}

class EngineSessionTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override { ASSERT_NE(endpoint.port(), 0); }

    QString dialect() const { return QString::fromLatin1(GetParam()); }

    MintedSession mint(double lifetimeSeconds = 60) { return endpoint.mint(dialect(), lifetimeSeconds); }

    std::shared_ptr<TranslationSession> open(const MintedSession& minted) {
        auto session = std::make_shared<TranslationSession>(u"inbound"_s, minted);
        session->setDelegate(recorder);
        session->connect();
        return session;
    }

    ManualScheduler clock;
    EngineEndpoint endpoint;
    EngineSimulator& engine = endpoint.engine;
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

TEST_P(EngineSessionTest, SetupFirstThenAudioInTheDialectsShapeAndSpeechComesBack) {
    const MintedSession minted = mint();
    auto session = open(minted);
    session->send(burst(0.1, 0));
    ASSERT_TRUE(waitUntil([&] { return recorder->count("ready") == 1; }));
    ASSERT_EQ(engine.records().size(), 1u);
    const auto& record = *engine.records()[0];
    EXPECT_EQ(record.authorization,
              dialect() == u"qwen" ? "Bearer " + minted.accessToken.toUtf8() : QByteArray());
    ASSERT_FALSE(record.messages.isEmpty());
    EXPECT_EQ(record.messages[0], minted.setupPayload);

    const QByteArray speech = burst(0.6, 0.5);
    for (qsizetype at = 0; at < speech.size(); at += 640)
        session->send(speech.mid(at, 640));
    const int chunks = int((speech.size() + 639) / 640);
    ASSERT_TRUE(waitUntil([&] { return recorder->count("final ") == 1 && record.audioMessages == chunks; }));
    ASSERT_TRUE(waitUntil([&] { return recorder->audioChunks > 0; }));
    EXPECT_FALSE(recorder->audioOnMainThread);
    EXPECT_EQ(record.segments, 1);
    EXPECT_EQ(recorder->count("final Ceci est la traduction numéro 1."), 1);
    EXPECT_EQ(record.messages.size(), chunks + 1); // the chunk sent before readiness was dropped

    const QJsonObject& audio = record.messages[1];
    if (dialect() == u"qwen") {
        EXPECT_EQ(audio.keys(), (QStringList{u"audio"_s, u"event_id"_s, u"type"_s}));
        EXPECT_EQ(audio[u"type"_s].toString(), u"input_audio_buffer.append"_s);
        EXPECT_TRUE(
            QRegularExpression(u"^[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}$"_s)
                .match(audio[u"event_id"_s].toString())
                .hasMatch());
        EXPECT_NE(audio[u"event_id"_s], record.messages[2][u"event_id"_s]);
        EXPECT_EQ(QByteArray::fromBase64(audio[u"audio"_s].toString().toLatin1()), speech.left(640));
    } else {
        const QJsonObject blob = audio[u"realtimeInput"_s][u"audio"_s].toObject();
        EXPECT_EQ(audio.keys(), QStringList{u"realtimeInput"_s});
        EXPECT_EQ(blob.keys(), (QStringList{u"data"_s, u"mimeType"_s}));
        EXPECT_EQ(blob[u"mimeType"_s].toString(), u"audio/pcm;rate=16000"_s);
        EXPECT_EQ(QByteArray::fromBase64(blob[u"data"_s].toString().toLatin1()), speech.left(640));
    }
    session->close();
    session->close();
    ASSERT_TRUE(waitUntil([&] { return engine.openConnections() == 0; }));
    EXPECT_EQ(record.closeCode, 1001);
    EXPECT_EQ(recorder->count("fail"), 0);
    EXPECT_TRUE(record.refusals.isEmpty()) << record.refusals.join(u'\n').toStdString();
}

// Ending the provider's way: the speech the engine still holds (its segment not yet closed by silence) is
// translated and delivered, no audio goes up after the finish, and the socket closes on the engine's last
// word (Qwen session.finished, Gemini a completed turn), without waiting for the time limit.
TEST_P(EngineSessionTest, FinishingDeliversTheSpeechStillHeldAndClosesOnTheEnginesLastWord) {
    auto session = open(mint());
    ASSERT_TRUE(waitUntil([&] { return recorder->count("ready") == 1; }));
    const auto& record = *engine.records()[0];
    const QByteArray speech = burst(0.6, 0.05);
    for (qsizetype at = 0; at < speech.size(); at += 640)
        session->send(speech.mid(at, 640));
    const int chunks = int((speech.size() + 639) / 640);
    ASSERT_TRUE(waitUntil([&] { return record.audioMessages == chunks; }));
    EXPECT_EQ(record.segments, 0);

    bool done = false;
    session->finish([&] { done = true; });
    EXPECT_TRUE(session->isFinishing());
    session->send(speech.left(640));
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_TRUE(session->isClosed());
    EXPECT_TRUE(record.finished);
    EXPECT_EQ(record.segments, 1);
    EXPECT_EQ(recorder->count("final Ceci est la traduction numéro 1."), 1);
    EXPECT_GT(recorder->audioChunks, 0);
    ASSERT_TRUE(waitUntil([&] { return engine.openConnections() == 0; }));
    EXPECT_EQ(record.audioMessages, chunks);
    EXPECT_EQ(record.closeCode, 1001);
    EXPECT_EQ(recorder->count("fail"), 0);
    EXPECT_TRUE(record.refusals.isEmpty()) << record.refusals.join(u'\n').toStdString();
}

struct Fault {
    const char* name;
    std::function<void(EngineSimulator&)> before;
    std::function<void(EngineSimulator&)> afterReady;
    std::function<std::string(const QString& dialect)> failure;
};

const std::vector<Fault> kFaults = {
    {"setup refused with 1007", [](EngineSimulator& e) { e.refuseNextSetup(u"bad voice"_s); }, nullptr,
     [](const QString&) { return (u"fail "_s + L(u"engine_setup_refused")).toStdString(); }},
    {"error message", nullptr, [](EngineSimulator& e) { e.sendError(u"quota"_s); },
     // The engine's words ("quota") go to the log.
     [](const QString&) { return (u"fail "_s + L(u"engine_error")).toStdString(); }},
    {"connection dropped", nullptr, [](EngineSimulator& e) { e.dropConnections(); },
     [](const QString&) { return std::string("fail "); }},
};

TEST_P(EngineSessionTest, EachFaultIsReportedExactlyOnce) {
    for (const Fault& fault : kFaults) {
        SCOPED_TRACE(fault.name);
        recorder->events.clear();
        if (fault.before)
            fault.before(engine);
        auto session = open(mint());
        if (fault.afterReady) {
            ASSERT_TRUE(waitUntil([&] { return recorder->count("ready") == 1; }));
            fault.afterReady(engine);
        }
        ASSERT_TRUE(waitUntil([&] { return recorder->count("fail") == 1; }));
        drain();
        EXPECT_EQ(recorder->count("fail"), 1);
        EXPECT_EQ(recorder->count(fault.failure(dialect())), 1) << recorder->events.back();
        EXPECT_TRUE(session->isClosed());
        EXPECT_FALSE(session->isReady());
    }
}

TEST_P(EngineSessionTest, AFailureAfterCloseIsNotReported) {
    auto session = open(mint());
    ASSERT_TRUE(waitUntil([&] { return recorder->count("ready") == 1; }));
    session->close();
    engine.sendError(u"late"_s);
    engine.dropConnections();
    drain();
    EXPECT_EQ(recorder->count("fail"), 0);
}

// A real engine refuses a bad credential at the HTTP upgrade, before any frame; grants open one
// connection each.
TEST_P(EngineSessionTest, CredentialsAreCheckedAtTheUpgrade) {
    const auto forged = [](MintedSession minted) {
        minted.accessToken = u"forged"_s;
        minted.wsUrl.setQuery(u"key=forged"_s);
        return minted;
    };
    const auto otherEngine = [this](MintedSession minted) {
        minted.wsUrl.setPath(dialect() == u"qwen" ? u"/engine/gemini"_s : u"/engine/qwen"_s);
        return minted;
    };
    struct Case {
        const char* name;
        std::function<MintedSession()> minted;
    };
    const MintedSession reused = mint();
    auto first = open(reused);
    ASSERT_TRUE(waitUntil([&] { return recorder->count("ready") == 1; }));
    const std::vector<Case> cases = {
        {"unknown credential", [&] { return forged(mint()); }},
        {"expired credential", [&] { return mint(-1); }},
        {"credential used before", [&] { return reused; }},
        {"credential of the other engine", [&] { return otherEngine(mint()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder->events.clear();
        auto session = open(c.minted());
        ASSERT_TRUE(waitUntil([&] { return recorder->count("fail") == 1; }));
        drain();
        EXPECT_EQ(recorder->count("fail"), 1);
        // The HTTP status goes to the log; the user reads that the engine refused.
        EXPECT_EQ(recorder->events.back(), (u"fail "_s + L(u"engine_refused")).toStdString());
        EXPECT_TRUE(session->isClosed());
    }
    EXPECT_EQ(engine.records().size(), 1u);
    EXPECT_TRUE(first->isReady());
}

TEST_P(EngineSessionTest, AnEngineThatNeverAcceptsTheSetupFailsTheSessionFifteenSecondsAfterOpening) {
    engine.setStalled(true);
    auto session = open(mint());
    ASSERT_TRUE(
        waitUntil([&] { return !engine.records().empty() && engine.records()[0]->messages.size() == 1; }));
    drain();
    clock.advanceSeconds(14.9);
    drain();
    EXPECT_EQ(recorder->count("fail"), 0);
    clock.advanceSeconds(0.1);
    drain();
    // Both families answer the setup (setupComplete, session.updated); without the answer no audio goes up.
    EXPECT_EQ(recorder->events,
              std::vector<std::string>{(u"fail "_s + L(u"engine_setup_timeout", 15)).toStdString()});
    EXPECT_TRUE(session->isClosed());
    ASSERT_TRUE(waitUntil([&] { return engine.openConnections() == 0; }));
}

TEST_P(EngineSessionTest, GoAwayIsAnnouncedBeforeExpiryAndTheEngineClosesAtExpiry) {
    if (dialect() == u"qwen")
        GTEST_SKIP() << "the qwen dialect has no go-away message";
    engine.setGoAwayAfter(0.2);
    auto session = open(mint(60));
    ASSERT_TRUE(waitUntil([&] { return recorder->count("goAway") == 1; }));
    EXPECT_TRUE(recorder->events.back().starts_with("goAway 59.")) << recorder->events.back();
    engine.setGoAwayAfter(std::nullopt);
    auto shortLived = open(mint(1.0));
    ASSERT_TRUE(waitUntil([&] { return recorder->count("goAway") == 2 && recorder->count("fail") == 1; }));
    EXPECT_EQ(recorder->count("goAway 0."), 1); // half the lifetime left, as measured by the engine
    EXPECT_TRUE(session->isReady());
}

TEST_P(EngineSessionTest, TheEchoSwitchReturnsEverySoundingChunkAtOnceAsAudioAtTheOutputRate) {
    engine.setEcho(true);
    auto session = open(mint());
    ASSERT_TRUE(waitUntil([&] { return recorder->count("ready") == 1; }));
    // 16 kHz in, 24 kHz out: 20 ms chunks of 640 bytes come back as 960 bytes each, with no transcript;
    // the chunks of digital silence after the tone get no answer.
    const QByteArray tone = burst(0.2, 0);
    const QByteArray speech = tone + burst(0, 0.2);
    for (qsizetype at = 0; at < speech.size(); at += 640)
        session->send(speech.mid(at, 640));
    ASSERT_TRUE(waitUntil([&] { return engine.records()[0]->audioMessages == int(speech.size() / 640); }));
    ASSERT_TRUE(waitUntil([&] { return recorder->audioBytes == tone.size() * 3 / 2; }));
    drain();
    EXPECT_EQ(recorder->audioBytes, tone.size() * 3 / 2);
    EXPECT_EQ(recorder->audioChunks, int(tone.size() / 640));
    EXPECT_EQ(recorder->count("source "), 0);
    EXPECT_EQ(recorder->count("final "), 0);
    EXPECT_EQ(engine.records()[0]->segments, 0);
}

INSTANTIATE_TEST_SUITE_P(Dialects, EngineSessionTest, ::testing::Values("gemini", "qwen"));

// What the simulator tells of each segment, as the session reports it: the language a translate model
// heard, and qwen3.8's speakers (two in turn, as the simulator takes its segments).
TEST(TranslationSession, TheSimulatorNamesTheHeardLanguageAndTheSpeakerWhereTheModelDoes) {
    const struct {
        const char* engine;
        const char* model;
        std::vector<std::string> detected;
    } cases[] = {
        {"gemini", "gemini-4-live-translate", {"detected de|", "detected de|"}},
        {"gemini", "gemini-3.1-flash-live-preview", {}},
        {"qwen", "qwen3.8-livetranslate-flash-realtime", {"detected |1", "detected |2"}},
        {"qwen", "qwen3-livetranslate-flash-realtime", {}},
    };
    // The main thread's queue is made here, on the main thread: made first by a session on the network
    // thread, it is handed over through Qt's own locks, which ThreadSanitizer cannot see.
    WorkQueue::main();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        ManualScheduler clock;
        EngineEndpoint endpoint;
        auto recorder = std::make_shared<Recorder>();
        const MintedSession minted =
            endpoint.mint(QString::fromLatin1(c.engine), 60, u"de"_s, u"en"_s, QString::fromLatin1(c.model));
        auto session = std::make_shared<TranslationSession>(u"inbound"_s, minted);
        session->setDelegate(recorder);
        session->connect();
        ASSERT_TRUE(waitUntil([&] { return recorder->count("ready") == 1; }));
        const QByteArray speech = burst(0.6, 0.5) + burst(0.6, 0.5);
        for (qsizetype at = 0; at < speech.size(); at += 640)
            session->send(speech.mid(at, 640));
        // The translate model has no turns to end; the second segment's source text is the last word.
        ASSERT_TRUE(waitUntil([&] {
            const bool heardBoth = std::any_of(recorder->events.begin(), recorder->events.end(), [](auto& e) {
                return e.starts_with("source ") && e.find("Speech segment 2") != std::string::npos;
            });
            return heardBoth && recorder->count("detected ") == int(c.detected.size());
        }));
        std::vector<std::string> detected;
        std::copy_if(recorder->events.begin(), recorder->events.end(), std::back_inserter(detected),
                     [](const std::string& e) { return e.starts_with("detected "); });
        EXPECT_EQ(detected, c.detected);
        session->close();
        ASSERT_TRUE(waitUntil([&] { return endpoint.engine.openConnections() == 0; }));
    }
}

MintedSession rawMint(quint16 port, const QString& engine = u"gemini"_s) {
    MintedSession minted;
    minted.engine = engine;
    minted.wsUrl = QUrl(u"ws://127.0.0.1:%1/"_s.arg(port));
    minted.setupPayload = {{u"setup"_s, 1}};
    return minted;
}

TEST(TranslationSession, APeerThatNeverAnswersTheHandshakeTimesOut) {
    ManualScheduler clock;
    RawEnginePeer peer(false);
    auto recorder = std::make_shared<Recorder>();
    auto session = std::make_shared<TranslationSession>(u"outbound"_s, rawMint(peer.port()));
    session->setDelegate(recorder);
    session->connect();
    ASSERT_TRUE(waitUntil([&] { return peer.hasClient(); }));
    clock.advanceSeconds(29.9);
    drain();
    EXPECT_TRUE(recorder->events.empty());
    clock.advanceSeconds(0.1);
    ASSERT_TRUE(waitUntil([&] { return !recorder->events.empty(); }));
    drain();
    EXPECT_EQ(recorder->events,
              std::vector<std::string>{(u"fail "_s + L(u"engine_connect_timeout")).toStdString()});
}

TEST(TranslationSession, BadFramesAreDroppedAndAnOversizedOneFailsTheSession) {
    ManualScheduler clock;
    RawEnginePeer peer(true);
    auto recorder = std::make_shared<Recorder>();
    auto session = std::make_shared<TranslationSession>(u"inbound"_s, rawMint(peer.port()));
    session->setDelegate(recorder);
    session->connect();
    ASSERT_TRUE(waitUntil([&] { return peer.isOpen(); }));
    const quint8 text = 0x1, binary = 0x2;
    peer.sendFrame(binary, "{\"setupComplete\":{}}");
    peer.sendFrame(binary, "{\"error\":{\"message\":\"\xff\xfe\"}}");
    peer.sendFrame(text, "not json");
    peer.sendFrame(text, "[\"serverContent\"]");
    peer.sendFrame(text, R"({"serverContent":{"modelTurn":{"parts":[{"inlineData":{"data":"***"}}]}}})");
    peer.sendFrame(text, R"({"serverContent":{"modelTurn":{"parts":"AAEC"}}})");
    ASSERT_TRUE(waitUntil([&] { return recorder->count("ready") == 1; }));
    drain();
    EXPECT_EQ(recorder->events, std::vector<std::string>{"ready"});
    EXPECT_EQ(recorder->audioChunks, 0);
    peer.sendFrame(text, QByteArray(64, 'x'), quint64(1) << 40);
    ASSERT_TRUE(waitUntil([&] { return recorder->count("fail") == 1; }));
    drain();
    EXPECT_EQ(recorder->count("fail"), 1);
}

TEST(TranslationSession, PlainAddressesAreRefusedOutsideLoopback) {
    const std::vector<std::pair<const char*, bool>> cases = {
        {"wss://engine.example/x", true}, {"ws://127.0.0.1:9/x", true},
        {"ws://localhost:9/x", true},     {"ws://[::1]:9/x", true},
        {"ws://engine.example/x", false}, {"ws://10.0.0.2/x", false},
        {"http://127.0.0.1/x", false},    {"not a url", false},
    };
    for (const auto& [url, allowed] : cases)
        EXPECT_EQ(TranslationSession::refusalOf(QUrl(QString::fromLatin1(url))).isEmpty(), allowed) << url;

    auto recorder = std::make_shared<Recorder>();
    MintedSession minted;
    minted.engine = u"qwen"_s;
    minted.wsUrl = QUrl(u"ws://engine.example/rt"_s);
    auto session = std::make_shared<TranslationSession>(u"inbound"_s, minted);
    session->setDelegate(recorder);
    session->connect();
    drain();
    ASSERT_EQ(recorder->events.size(), 1u);
    EXPECT_TRUE(recorder->events[0].starts_with("fail Refusing")) << recorder->events[0];
    EXPECT_TRUE(session->isClosed());
}

} // namespace

/*
 * Runs TranslationSession over real loopback sockets, so the checks cover both what goes over the
 * wire and what reaches the delegate. A scripted peer records the session's JSON messages and
 * replies on demand, while a recording delegate turns callbacks into text lines whose order can be
 * compared. A test moves forward by waiting on a condition while the event loop runs, or lets the
 * loop settle before checking that nothing happened. The finish timeout is reached by moving a
 * manual clock. The last test puts the simulated engine in the scripted peer's place.
 */
#include "EngineEndpoint.h"
#include "EventLoopWait.h"
#include "ManualScheduler.h"
#include "support/Localization.h"
#include "translation/TranslationSession.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QJsonDocument>
#include <QThread>
#include <QWebSocket>
#include <QWebSocketServer>
#include <QtEndian>

#include <cmath>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A loopback peer speaking the OpenAI translation socket by script: it records what the session sends and
// sends what a test tells it to.
class TranslationPeer {
public:
    TranslationPeer() {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QWebSocketServer::newConnection, &m_server, [this] {
            m_client.reset(m_server.nextPendingConnection());
            authorization = m_client->request().rawHeader("Authorization");
            QObject::connect(m_client.get(), &QWebSocket::textMessageReceived, m_client.get(),
                             [this](const QString& text) {
                                 received.append(QJsonDocument::fromJson(text.toUtf8()).object());
                             });
            QObject::connect(m_client.get(), &QWebSocket::disconnected, m_client.get(),
                             [this] { closeCode = int(m_client->closeCode()); });
        });
    }

    MintedSession mint() const {
        MintedSession minted;
        minted.engine = u"openai"_s;
        minted.accessToken = u"ek_secret"_s;
        minted.wsUrl = QUrl(u"ws://127.0.0.1:%1/v1/realtime/translations?model=gpt-realtime-translate"_s.arg(
            m_server.serverPort()));
        minted.setupPayload = setup;
        minted.inputSampleRate = 24000;
        return minted;
    }
    bool connected() const { return m_client != nullptr; }
    void send(const QByteArray& json) { m_client->sendTextMessage(QString::fromUtf8(json)); }
    // abort() cuts the connection without a closing handshake, so the session meets a lost socket
    // and not an orderly end.
    void drop() { m_client->abort(); }
    // The types of what was received, in order.
    QStringList types() const {
        QStringList names;
        for (const QJsonObject& message : received)
            names.append(message[u"type"_s].toString());
        return names;
    }

    const QJsonObject setup{
        {u"type"_s, u"session.update"_s},
        {u"session"_s,
         QJsonObject{{u"audio"_s, QJsonObject{{u"output"_s, QJsonObject{{u"language"_s, u"fr"_s}}}}}}}};
    QByteArray authorization;
    QList<QJsonObject> received;
    int closeCode = 0;

private:
    QWebSocketServer m_server{u"peer"_s, QWebSocketServer::NonSecureMode};
    // Declared after the server so that it is destroyed first. The pending connection is a child
    // of the server, which would otherwise delete the socket before this pointer does.
    std::unique_ptr<QWebSocket> m_client;
};

// Keeps texts, readiness and failures as one ordered list of lines. Audio is joined separately, so
// its order relative to the text cannot be read from here. Interruptions, snapshots, detections
// and go-aways are ignored.
class Recorder final : public TranslationSessionDelegate {
public:
    std::vector<std::string> events;
    QByteArray audio;

    void sessionWasInterrupted(TranslationSession*) override {}
    void sessionDidProduceAudio(TranslationSession*, const QByteArray& pcm) override { audio += pcm; }
    // The final flag is dropped, so a source that is reported while it grows and again when its
    // turn closes leaves two equal lines.
    void sessionDidTranscribeSource(TranslationSession*, const QString& text, bool) override {
        add(u"source "_s + text);
    }
    void sessionDidTranscribeTarget(TranslationSession*, const QString& text, bool isFinal) override {
        if (isFinal)
            add(u"final "_s + text);
    }
    void sessionDidUpdateTargetSnapshot(TranslationSession*, const QString&) override {}
    void sessionDidDetect(TranslationSession*, const QString&, const QString&) override {}
    void sessionDidFail(TranslationSession*, const QString& reason) override { add(u"fail "_s + reason); }
    void sessionDidBecomeReady(TranslationSession*) override { add(u"ready"_s); }
    void sessionWillGoAway(TranslationSession*, std::optional<double>) override {}
    int count(const std::string& prefix) const {
        return int(std::count_if(events.begin(), events.end(),
                                 [&](const std::string& e) { return e.starts_with(prefix); }));
    }

private:
    void add(const QString& event) { events.push_back(event.toStdString()); }
};

// Settles queued reports so a test can check that nothing more arrives.
void settle() {
    // Thirty rounds with a 5 ms sleep give socket traffic at least 150 ms to arrive, since
    // processEvents returns early when nothing is waiting.
    for (int i = 0; i < 30; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
}

class OpenAiSession : public ::testing::Test {
protected:
    // Opens a session and brings it to ready the documented way: greeting, setup, its confirmation.
    std::shared_ptr<TranslationSession> openReady() {
        auto session = std::make_shared<TranslationSession>(u"inbound"_s, peer.mint());
        session->setDelegate(recorder);
        session->connect();
        // The waits fix the order: the greeting needs a connected client, and the confirmation is
        // sent once the setup has arrived.
        EXPECT_TRUE(waitUntil([&] { return peer.connected(); }));
        // 960 bytes are 480 samples, 20 ms at 24 kHz, sent before the session is ready. If they
        // were queued instead of dropped, they would show up as an extra message in the tests that
        // follow.
        session->send(QByteArray(960, '\1'));
        peer.send(
            R"({"type":"session.created","event_id":"e1","session":{"id":"sess_1","type":"translation"}})");
        EXPECT_TRUE(waitUntil([&] { return peer.received.size() == 1; }));
        peer.send(R"({"type":"session.updated","event_id":"e2","session":{}})");
        EXPECT_TRUE(waitUntil([&] { return recorder->count("ready") == 1; }));
        return session;
    }

    // Not handed to the session, yet moving it forward is what ends the unanswered finish.
    ManualScheduler clock;
    TranslationPeer peer;
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

TEST_F(OpenAiSession, OpensWithTheSecretSendsTheSetupOnTheGreetingAndStreamsContinuousTurns) {
    auto session = openReady();
    EXPECT_EQ(peer.authorization, "Bearer ek_secret");
    // The setup went up only after the greeting, and the audio sent before readiness was dropped.
    ASSERT_EQ(peer.received.size(), 1);
    EXPECT_EQ(peer.received[0], peer.setup);

    const QByteArray chunk(4800 * 2, '\2');
    session->send(chunk);
    ASSERT_TRUE(waitUntil([&] { return peer.received.size() == 2; }));
    EXPECT_EQ(peer.received[1].keys(), (QStringList{u"audio"_s, u"type"_s}));
    EXPECT_EQ(peer.received[1][u"type"_s].toString(), u"session.input_audio_buffer.append"_s);
    EXPECT_EQ(QByteArray::fromBase64(peer.received[1][u"audio"_s].toString().toLatin1()), chunk);

    // Two sentences with a pause between them in stream time, then a third still being spoken.
    peer.send(R"({"type":"session.input_transcript.delta","delta":" Good","elapsed_ms":200})");
    peer.send(R"({"type":"session.input_transcript.delta","delta":" morning.","elapsed_ms":400})");
    // The two audio deltas give 4 and 3 bytes. The second is an odd count and has no sample rate
    // or channel field, so the test covers both a split sample and a bare delta.
    peer.send(R"({"type":"session.output_audio.delta","delta":"AAECAw==","sample_rate":24000,"channels":1})");
    peer.send(R"({"type":"session.output_transcript.delta","delta":" Bonjour.","elapsed_ms":400})");
    peer.send(R"({"type":"session.input_transcript.delta","delta":" Welcome","elapsed_ms":2400})");
    // This target delta comes 2200 ms after the one at 400 and closes the first turn. "Welcome"
    // arrived before it but belongs to the speech after the pause, so it moves to the new turn's
    // source.
    peer.send(R"({"type":"session.output_transcript.delta","delta":" Bienvenue","elapsed_ms":2600})");
    peer.send(R"({"type":"session.output_audio.delta","delta":"BAUG"})");
    // The socket keeps messages in order, so once all seven audio bytes are in, the text sent
    // before the last delta has been handled too.
    ASSERT_TRUE(waitUntil([&] { return recorder->count("final ") == 1 && recorder->audio.size() == 7; }));
    // The length is given because the bytes start with a zero, which would end a plain C string at
    // once.
    EXPECT_EQ(recorder->audio, QByteArray("\0\1\2\3\4\5\6", 7));
    EXPECT_EQ(recorder->count("final Bonjour."), 1);
    const auto first = std::find(recorder->events.begin(), recorder->events.end(), "final Bonjour.");
    ASSERT_NE(first, recorder->events.begin());
    EXPECT_EQ(*(first - 1), "source Good morning.");
    EXPECT_EQ(*(first + 1), "source Welcome");
    session->close();
    EXPECT_EQ(recorder->count("fail"), 0);
}

// A swap: the old session stops sending, asks for what the engine still holds, delivers the words that come
// after the close (an error among them does not end the wait) and closes on session.closed.
TEST_F(OpenAiSession, FinishingDeliversTheWordsStillHeldAndClosesOnSessionClosed) {
    auto session = openReady();
    peer.send(R"({"type":"session.input_transcript.delta","delta":"Last words","elapsed_ms":200})");
    peer.send(R"({"type":"session.output_transcript.delta","delta":"Derniers","elapsed_ms":200})");
    bool done = false;
    session->finish([&] { done = true; });
    // Audio offered after finish() must not go up; the exact message list below and the zero count
    // of appends at the end both depend on it.
    session->send(QByteArray(960, '\3'));
    ASSERT_TRUE(waitUntil([&] { return peer.types().contains(u"session.close"_s); }));
    EXPECT_EQ(peer.types(), (QStringList{u"session.update"_s, u"session.close"_s}));
    EXPECT_EQ(peer.received.back(), (QJsonObject{{u"type"_s, u"session.close"_s}}));

    peer.send(R"({"type":"session.output_transcript.delta","delta":" mots","elapsed_ms":400})");
    peer.send(R"({"type":"error","error":{"type":"server_error","code":null,"message":"late"}})");
    peer.send(R"({"type":"session.output_audio.delta","delta":"AAE="})");
    settle();
    EXPECT_FALSE(done);
    peer.send(R"({"type":"session.closed","event_id":"e9"})");
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_TRUE(session->isClosed());
    EXPECT_EQ(recorder->count("final Derniers mots"), 1);
    // Once when the words arrived and once more when the turn closed.
    EXPECT_EQ(recorder->count("source Last words"), 2);
    EXPECT_EQ(recorder->audio, QByteArray("\0\1", 2));
    EXPECT_EQ(recorder->count("fail"), 0);
    ASSERT_TRUE(waitUntil([&] { return peer.closeCode != 0; }));
    EXPECT_EQ(peer.types().count(u"session.input_audio_buffer.append"_s), 0);
}

TEST_F(OpenAiSession, AFinishTheEngineNeverAnswersEndsAtTheSiblingsBound) {
    auto session = openReady();
    bool done = false;
    session->finish([&] { done = true; });
    ASSERT_TRUE(waitUntil([&] { return peer.types().contains(u"session.close"_s); }));
    // Stops 0.1 s short of the bound and settles, so a timeout that fires early is caught; the
    // last 0.1 s then reaches it.
    clock.advanceSeconds(TranslationSession::kFinishTimeoutSeconds - 0.1);
    settle();
    EXPECT_FALSE(done);
    clock.advanceSeconds(0.1);
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_TRUE(session->isClosed());
}

TEST_F(OpenAiSession, AnErrorFailsTheSessionBeforeTheSetupTookAndOnlyTheClosedSocketAfter) {
    {
        // Uses its own peer, since the fixture's one must still have an empty message list when
        // openReady() waits for its first message.
        TranslationPeer admission;
        auto session = std::make_shared<TranslationSession>(u"inbound"_s, admission.mint());
        session->setDelegate(recorder);
        session->connect();
        ASSERT_TRUE(waitUntil([&] { return admission.connected(); }));
        // The SDK's note: a successful upgrade can still be followed by an admission error.
        admission.send(
            R"({"type":"error","error":{"type":"invalid_request_error","code":"x","message":"no"}})");
        ASSERT_TRUE(waitUntil([&] { return recorder->count("fail") == 1; }));
        // The delegate is told the localized engine_error text, not the engine's own message "no".
        EXPECT_EQ(recorder->events.back(), (u"fail "_s + L(u"engine_error")).toStdString());
        EXPECT_TRUE(session->isClosed());
    }
    recorder->events.clear();
    auto session = openReady();
    peer.send(
        R"({"type":"error","error":{"type":"invalid_request_error","code":"invalid_event","message":"m"}})");
    settle();
    // The same error type as above, but after readiness it is not reported and does not end the
    // session.
    EXPECT_EQ(recorder->count("fail"), 0);
    EXPECT_TRUE(session->isReady());
    peer.drop();
    ASSERT_TRUE(waitUntil([&] { return recorder->count("fail") == 1; }));
    settle();
    EXPECT_EQ(recorder->count("fail"), 1);
    EXPECT_TRUE(session->isClosed());
}

// 24 kHz speech stand-in: a loud 440 Hz tone, then silence.
QByteArray burst(double toneSeconds, double silenceSeconds) {
    // For burst(0.6, 0.5) this gives 14400 tone samples and 12000 silent ones, at 2 bytes each
    // 52800 bytes.
    const int tone = int(toneSeconds * 24000);
    QByteArray pcm((tone + int(silenceSeconds * 24000)) * 2, '\0');
    for (int i = 0; i < tone; ++i)
        qToLittleEndian(qint16(8000 * std::sin(2 * M_PI * 440 * i / 24000.0)), pcm.data() + 2 * i);
    return pcm;
}

// Against the development server's simulator of the translation socket: a sound the engine segments and
// answers becomes a turn once the stream goes quiet after its sentence; a second sound still held when the
// session finishes is translated and delivered before the socket closes.
TEST(OpenAiSessionOnTheSimulator, ATurnPerSoundAndTheHeldOneArrivesOnTheFinish) {
    ManualScheduler clock;
    EngineEndpoint endpoint;
    ASSERT_NE(endpoint.port(), 0);
    const MintedSession minted = endpoint.mint(u"openai"_s);
    EXPECT_EQ(minted.inputSampleRate, 24000);
    auto recorder = std::make_shared<Recorder>();
    auto session = std::make_shared<TranslationSession>(u"inbound"_s, minted);
    session->setDelegate(recorder);
    session->connect();
    ASSERT_TRUE(waitUntil([&] { return recorder->count("ready") == 1; }));
    // Refers to the live record of the first connection, so the later checks of segments and
    // finished see it change.
    const auto& record = *endpoint.engine.records().at(0);
    EXPECT_EQ(record.authorization, "Bearer " + minted.accessToken.toUtf8());
    ASSERT_FALSE(record.messages.isEmpty());
    EXPECT_EQ(record.messages[0], minted.setupPayload);

    // The half second of silence ends the first sound; the 50 ms after the second is too short to
    // do so, which leaves that sound held until the finish.
    const QByteArray speech = burst(0.6, 0.5) + burst(0.4, 0.05);
    // 960 bytes, 20 ms of audio. The 1.55 s of speech are 74400 bytes, so 78 chunks go out and the
    // last one, cut short by mid(), has 480 bytes.
    constexpr qsizetype kChunk = 24000 * 2 / 50;
    for (qsizetype at = 0; at < speech.size(); at += kChunk)
        session->send(speech.mid(at, kChunk));
    // The first sound's sentence closes its turn once nothing follows it for a moment.
    ASSERT_TRUE(waitUntil([&] { return recorder->count("final ") == 1; }));
    EXPECT_EQ(recorder->count("final Ceci est la traduction numéro 1."), 1);
    EXPECT_EQ(record.segments, 1);

    bool done = false;
    session->finish([&] { done = true; });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_TRUE(record.finished);
    // The finish made the engine close the held sound, so it counts as a segment now.
    EXPECT_EQ(record.segments, 2);
    const auto second =
        std::find(recorder->events.begin(), recorder->events.end(), "final Ceci est la traduction numéro 2.");
    ASSERT_NE(second, recorder->events.end());
    // The turn closes with its own source, not the first sound's.
    EXPECT_EQ(*(second - 1), "source Speech segment 2 (0.4 s)");
    EXPECT_GT(recorder->audio.size(), 0);
    EXPECT_EQ(recorder->count("fail"), 0);
    EXPECT_TRUE(record.refusals.isEmpty()) << record.refusals.join(u'\n').toStdString();
}

} // namespace

#include "EngineSimulator.h"
#include "TranslatorHarness.h"
#include "support/Localization.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <QWebSocketServer>
#include <QtEndian>

#include <cmath>
#include <gtest/gtest.h>
#include <mutex>

using namespace Qt::StringLiterals;

namespace {

// Mints gemini sessions on the in-process simulator: the first lives a few seconds, so the engine's
// go-away forces a swap mid-stream; later ones live a minute.
class SimulatorMinter final : public SessionMinter {
public:
    explicit SimulatorMinter(quint16 port)
        : m_port(port) {}

    void createSession(const Request& request, std::function<void(const Outcome&)> completion) override {
        const QString token = u"grant-%1"_s.arg(++minted);
        const double lifetime = minted == 1 ? 4.0 : 60.0;
        const QDateTime expiry = QDateTime::currentDateTimeUtc().addMSecs(qint64(lifetime * 1000));
        grants[token] = {u"gemini"_s, request.sourceLanguage, request.targetLanguage, expiry};
        MintedSession session;
        session.engine = u"gemini"_s;
        session.accessToken = token;
        session.wsUrl = QUrl(u"ws://127.0.0.1:%1/engine/gemini?key=%2"_s.arg(m_port).arg(token));
        session.setupPayload = {{u"setup"_s, QJsonObject{{u"model"_s, u"sim"_s}}}};
        session.expiresAt = expiry;
        session.laneRef = token;
        QTimer::singleShot(0, [completion, session] { completion({.minted = session, .failure = {}}); });
    }

    std::map<QString, EngineConnection::Grant> grants;
    int minted = 0;

private:
    quint16 m_port;
};

class CountingMonitor final : public MonitorSink {
public:
    QString start(double) override { return {}; }
    void setVolume(float) override {}
    void enqueue(const QByteArray& pcm) override { bytes += pcm.size(); }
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
                                 const QString& target) override {
        finished.push_back(source + u" → "_s + target);
    }
    void translatorDidFail(Translator*, const QString& reason) override { failures.push_back(reason); }
    void translatorDidCharge(Translator*, qint64, qint64) override {}
    std::vector<QString> statuses;
    std::vector<QString> finished;
    std::vector<QString> failures;
};

bool waitFor(const std::function<bool()>& condition, int limitMs) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (!condition()) {
        if (elapsed.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

// 40 ms of 24 kHz capture: a tone for the first 0.6 s of every 1.2 s, silence otherwise.
QByteArray captureChunk(int index) {
    constexpr int samples = 960;
    QByteArray pcm(samples * 2, '\0');
    const bool speaking = (index % 30) < 15;
    for (int i = 0; speaking && i < samples; ++i) {
        const double t = double(index * samples + i) / 24000.0;
        qToLittleEndian(qint16(9000 * std::sin(2 * M_PI * 300 * t)), pcm.data() + 2 * i);
    }
    return pcm;
}

// Real time and real sockets: the engine announces the end of the first session, the translator swaps in
// a replacement while audio keeps flowing, and every chunk and every answered segment arrives.
TEST(TranslatorWithEngine, SwapsSessionsWithoutLosingAudioOrTurns) {
    QWebSocketServer server(u"engine"_s, QWebSocketServer::NonSecureMode);
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    SimulatorMinter minter(server.serverPort());
    EngineSimulator engine([&minter](const QString& token) -> std::optional<EngineConnection::Grant> {
        const auto found = minter.grants.find(token);
        return found == minter.grants.end() ? std::nullopt : std::optional(found->second);
    });
    QObject::connect(&server, &QWebSocketServer::newConnection,
                     [&] { engine.accept(server.nextPendingConnection()); });

    TranslatorHarness::Usage usage;
    TranslatorHarness::Capture capture;
    TranslatorHarness::Microphone microphone;
    CountingMonitor monitor;
    auto translator = std::make_shared<Translator>(Translator::Parts{
        .minter = minter,
        .usage = usage,
        .capture = capture,
        .monitor = monitor,
        .microphone = microphone,
        .virtualMicSink = {},
        .makeSession = {},
    });
    Turns turns;
    translator->setDelegate(&turns);
    translator->engine = u"gemini"_s;
    translator->languages = {u"en"_s, u"de"_s};
    translator->start(u"user-token"_s, false, true, u"system"_s);
    const QString live = L(u"status_live");
    ASSERT_TRUE(waitFor([&] { return !turns.statuses.empty() && turns.statuses.back() == live; }, 10000));

    // Feed 6 s of capture at twice real time, across the go-away at 2 s and the swap.
    int fed = 0;
    QTimer feeder;
    QObject::connect(&feeder, &QTimer::timeout, [&] { capture.onPcm(captureChunk(fed++)); });
    feeder.start(20);
    ASSERT_TRUE(waitFor([&] { return fed >= 150; }, 20000));
    feeder.stop();

    const auto received = [&] {
        int total = 0;
        for (const auto& record : engine.records())
            total += record->audioMessages;
        return total;
    };
    const auto segments = [&] {
        int total = 0;
        for (const auto& record : engine.records())
            total += record->segments;
        return total;
    };
    ASSERT_TRUE(waitFor([&] { return received() == fed; }, 10000)) << received() << " of " << fed;
    ASSERT_TRUE(waitFor([&] { return int(turns.finished.size()) == segments(); }, 10000));
    // A tone cut by the swap may be too short on one side to count; every counted one is answered.
    EXPECT_GE(segments(), 4);
    EXPECT_EQ(minter.minted, 2);
    ASSERT_EQ(engine.records().size(), 2u);
    EXPECT_EQ(engine.records()[0]->closeCode, 1001);
    EXPECT_GT(engine.records()[0]->audioMessages, 0);
    EXPECT_GT(engine.records()[1]->audioMessages, 0);
    EXPECT_GT(monitor.bytes.load(), 0);
    EXPECT_TRUE(turns.failures.empty());
    EXPECT_EQ(translator->liveSession(Translator::Direction::inbound)->minted().laneRef, u"grant-2"_s);
    translator->stop();
}

} // namespace

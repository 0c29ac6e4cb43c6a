// Latency added by the application on its two audio paths, with timestamps at the boundaries:
//   uplink:   a capture chunk handed over by the capture reader -> its frame received by the engine;
//   downlink: an audio frame sent by the engine -> its samples written into the output ring.
// The engine is a loopback WebSocket server on a thread of its own, so both figures also contain one
// loopback TCP hop and the server's frame parsing; BM_LoopbackBaseline measures that hop alone for
// comparison. Each chunk carries its send time (steady clock) in its first samples; every value is
// repeated three times so that the 3-to-2 decimation keeps it.
// Cpu/two_way gives the application's CPU share while both directions run for a minute.
// Run by hand on a release build: orvanta_bench --benchmark_filter='Latency|Cpu'
// (Cpu/two_way takes a minute.)
#include "audio/AudioRing.h"
#include "audio/DownlinkConverter.h"
#include "translation/Translator.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketServer>
#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <mutex>
#include <sys/resource.h>
#include <thread>
#include <time.h>
#include <vector>

using namespace Qt::StringLiterals;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kRepeat = 3;
constexpr int kWords = 4;
constexpr int kChunkSamples = 320; // 20 ms at 16 kHz, the engine's input rate the capture host delivers

qint64 nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// 20 ms of 16 kHz PCM whose first samples carry `stampNs`.
QByteArray stampedChunk(qint64 stampNs) {
    QByteArray pcm(kChunkSamples * 2, '\0');
    for (int word = 0; word < kWords; ++word) {
        const auto value = quint16(quint64(stampNs) >> (16 * word));
        for (int r = 0; r < kRepeat; ++r)
            qToLittleEndian(value, pcm.data() + 2 * (word * kRepeat + r));
    }
    return pcm;
}

// The stamp of a chunk whose values are each repeated `stride` times.
qint64 stampOf(const QByteArray& pcm, int stride) {
    if (pcm.size() < 2 * kWords * stride)
        return 0;
    quint64 stamp = 0;
    for (int word = 0; word < kWords; ++word)
        stamp |= quint64(qFromLittleEndian<quint16>(pcm.constData() + 2 * word * stride)) << (16 * word);
    return qint64(stamp);
}

class Latencies {
public:
    void add(double micros) {
        const std::lock_guard guard(m_lock);
        m_values.push_back(micros);
        m_count.fetch_add(1);
        m_count.notify_all();
    }
    // Waits until `count` values were added (or a second passed); false on time-out.
    bool waitFor(int count) {
        const auto deadline = Clock::now() + std::chrono::seconds(1);
        while (m_count.load() < count) {
            if (Clock::now() > deadline)
                return false;
            QThread::usleep(20);
        }
        return true;
    }
    void report(benchmark::State& state) {
        const std::lock_guard guard(m_lock);
        if (m_values.empty())
            return;
        std::vector<double> sorted = m_values;
        std::ranges::sort(sorted);
        auto at = [&sorted](double q) { return sorted[size_t(q * double(sorted.size() - 1))]; };
        state.counters["p50_us"] = at(0.5);
        state.counters["p99_us"] = at(0.99);
        state.counters["max_us"] = sorted.back();
    }
    int count() const { return m_count.load(); }

private:
    std::mutex m_lock;
    std::vector<double> m_values;
    std::atomic<int> m_count{0};
};

// The engine: answers the setup, timestamps every received audio frame, and sends stamped audio on
// request. All of it on its own thread.
class LoopbackEngine {
public:
    LoopbackEngine() {
        m_thread.start();
        QMetaObject::invokeMethod(
            m_context,
            [this] {
                m_server = new QWebSocketServer(u"bench"_s, QWebSocketServer::NonSecureMode, m_context);
                m_server->listen(QHostAddress::LocalHost, 0);
                m_port.store(m_server->serverPort());
                QObject::connect(m_server, &QWebSocketServer::newConnection, m_context, [this] { accept(); });
            },
            Qt::BlockingQueuedConnection);
    }
    ~LoopbackEngine() {
        QMetaObject::invokeMethod(
            m_context, [this] { delete m_server; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
        delete m_context;
    }

    quint16 port() const { return m_port.load(); }
    Latencies uplink;

    // To every connected session.
    void sendStampedAudio() {
        QMetaObject::invokeMethod(m_context, [this] {
            const QString data = QString::fromLatin1(stampedChunk(nowNs()).toBase64());
            const QString frame =
                uR"({"serverContent":{"modelTurn":{"parts":[{"inlineData":{"mimeType":"audio/pcm;rate=24000","data":"%1"}}]}}})"_s
                    .arg(data);
            for (QWebSocket* client : m_clients)
                client->sendTextMessage(frame);
        });
    }

    // CPU time used so far by the engine's thread, in seconds.
    double threadCpuSeconds() {
        double seconds = 0;
        QMetaObject::invokeMethod(
            m_context,
            [&seconds] {
                timespec used{};
                clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
                seconds = double(used.tv_sec) + double(used.tv_nsec) / 1e9;
            },
            Qt::BlockingQueuedConnection);
        return seconds;
    }

private:
    void accept() {
        QWebSocket* client = m_server->nextPendingConnection();
        m_clients.push_back(client);
        QObject::connect(
            client, &QWebSocket::textMessageReceived, m_context, [this, client](const QString& text) {
                const qint64 received = nowNs();
                const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
                if (message.contains(u"setup"_s)) {
                    client->sendTextMessage(uR"({"setupComplete":{}})"_s);
                    return;
                }
                const QString data = message[u"realtimeInput"_s][u"audio"_s][u"data"_s].toString();
                if (const qint64 sent = stampOf(QByteArray::fromBase64(data.toLatin1()), kRepeat); sent > 0)
                    uplink.add(double(received - sent) / 1000.0);
            });
    }

    QThread m_thread;
    QObject* m_context = [this] {
        auto* context = new QObject;
        context->moveToThread(&m_thread);
        return context;
    }();
    QWebSocketServer* m_server = nullptr;
    std::vector<QWebSocket*> m_clients;
    std::atomic<quint16> m_port{0};
};

struct Minter final : SessionMinter {
    quint16 port = 0;
    void createSession(const Request& request, std::function<void(const Outcome&)> completion) override {
        MintedSession minted;
        minted.engine = u"gemini"_s;
        minted.accessToken = u"bench"_s;
        minted.wsUrl = QUrl(u"ws://127.0.0.1:%1/"_s.arg(port));
        minted.setupPayload = {{u"setup"_s, QJsonObject{}}};
        minted.expiresAt = QDateTime::currentDateTimeUtc().addSecs(3600);
        minted.laneRef = request.direction;
        QTimer::singleShot(0, [completion, minted] { completion({.minted = minted, .failure = {}}); });
    }
};

struct Usage final : UsageReporter {
    void enqueue(const QString&, const QString&, qint64, const QList<Lane>&,
                 std::function<void(const Outcome&)>) override {}
};

struct Capture final : CaptureFeed {
    void setOnPcm(std::function<void(const QByteArray&)> handler) override {
        const std::lock_guard guard(lock);
        onPcm = std::move(handler);
    }
    std::optional<QString> start(const QString&, double) override { return std::nullopt; }
    void stop() override {}
    void deliver(const QByteArray& pcm) {
        const std::lock_guard guard(lock);
        if (onPcm)
            onPcm(pcm);
    }
    std::mutex lock;
    std::function<void(const QByteArray&)> onPcm;
};

// What MonitorOutput::enqueue does (conversion to the device rate, then the ring), timestamped after the
// ring write.
struct Monitor final : PlaybackSink {
    std::optional<QString> start(double) override { return std::nullopt; }
    void enqueue(const QByteArray& pcm) override {
        if (const auto samples = downlink->convert(pcm); samples && !samples->empty())
            ring.write(samples->data(), qint64(samples->size()));
        if (const qint64 sent = stampOf(pcm, kRepeat); sent > 0)
            downlinkLatency.add(double(nowNs() - sent) / 1000.0);
    }
    void dropQueued() override { ring.clear(); }
    void stop() override {}
    std::unique_ptr<DownlinkConverter> downlink = DownlinkConverter::create(24000, AudioFormat{48000, 2});
    AudioRing ring{384000};
    Latencies downlinkLatency;
};

struct Microphone final : MicrophoneFeed {
    std::optional<QString> start(double, std::function<void(const QByteArray&)> handler) override {
        const std::lock_guard guard(lock);
        onPcm = std::move(handler);
        return std::nullopt;
    }
    void stop() override {
        const std::lock_guard guard(lock);
        onPcm = {};
    }
    void deliver(const QByteArray& pcm) {
        const std::lock_guard guard(lock);
        if (onPcm)
            onPcm(pcm);
    }
    std::mutex lock;
    std::function<void(const QByteArray&)> onPcm;
};

// What VirtualMicOutput::enqueueTranslation does with the outbound answer.
struct Meeting final : PlaybackSink {
    std::optional<QString> start(double) override { return std::nullopt; }
    void enqueue(const QByteArray& pcm) override {
        if (const auto samples = downlink->convert(pcm); samples && !samples->empty())
            ring.write(samples->data(), qint64(samples->size()));
    }
    void dropQueued() override { ring.clear(); }
    void stop() override {}
    std::unique_ptr<DownlinkConverter> downlink = DownlinkConverter::create(24000, AudioFormat{48000, 2});
    AudioRing ring{384000};
};

void ensureApplication() {
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "orvanta_bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
}

// A translator with a live inbound lane against the loopback engine.
// A translator with live lanes against the loopback engine (inbound only unless `twoWay`).
struct Rig {
    explicit Rig(bool twoWay = false) {
        minter.port = engine.port();
        translator = std::make_shared<Translator>(Translator::Parts{
            .minter = minter,
            .usage = usage,
            .capture = capture,
            .headphones = monitor,
            .microphone = microphone,
            .meeting = meeting,
            .makeSession = {},
        });
        translator->start(
            {.token = u"token"_s, .languages = {.mine = u"de"_s, .theirs = u"en"_s}, .outbound = twoWay});
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        while (Clock::now() < deadline && !live(twoWay))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    ~Rig() { translator->stop(); }
    bool live(bool twoWay = false) const {
        auto ready = [this](Translator::Direction direction) {
            const auto session = translator->liveSession(direction);
            return session && session->isReady();
        };
        return ready(Translator::Direction::inbound) && (!twoWay || ready(Translator::Direction::outbound));
    }

    // First: the sockets and timers below need the application object.
    bool hasApplication = (ensureApplication(), true);
    LoopbackEngine engine;
    Minter minter;
    Usage usage;
    Capture capture;
    Monitor monitor;
    Microphone microphone;
    Meeting meeting;
    std::shared_ptr<Translator> translator;
};

double processCpuSeconds() {
    rusage used{};
    getrusage(RUSAGE_SELF, &used);
    return double(used.ru_utime.tv_sec + used.ru_stime.tv_sec) +
           double(used.ru_utime.tv_usec + used.ru_stime.tv_usec) / 1e6;
}

void BM_UplinkLatency(benchmark::State& state) {
    Rig rig;
    if (!rig.live()) {
        state.SkipWithError("the inbound lane did not come up");
        return;
    }
    int sent = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        rig.capture.deliver(stampedChunk(nowNs()));
        ++sent;
        if (!rig.engine.uplink.waitFor(sent)) {
            state.SkipWithError("a chunk did not arrive");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    rig.engine.uplink.report(state);
}
BENCHMARK(BM_UplinkLatency)->Name("Latency/uplink_chunk_to_engine")->UseManualTime()->Iterations(1000);

void BM_DownlinkLatency(benchmark::State& state) {
    Rig rig;
    if (!rig.live()) {
        state.SkipWithError("the inbound lane did not come up");
        return;
    }
    int sent = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        rig.engine.sendStampedAudio();
        ++sent;
        if (!rig.monitor.downlinkLatency.waitFor(sent)) {
            state.SkipWithError("a frame did not reach the ring");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    rig.monitor.downlinkLatency.report(state);
}
BENCHMARK(BM_DownlinkLatency)->Name("Latency/downlink_engine_to_ring")->UseManualTime()->Iterations(1000);

// The loopback hop alone: a plain client socket on its own thread sends the same frame to the engine.
void BM_LoopbackBaseline(benchmark::State& state) {
    ensureApplication();
    LoopbackEngine engine;
    QThread thread;
    auto client = std::make_unique<QWebSocket>();
    std::atomic<bool> open{false};
    QObject::connect(client.get(), &QWebSocket::connected, [&open] { open.store(true); });
    client->moveToThread(&thread);
    thread.start();
    QMetaObject::invokeMethod(
        client.get(), [&client, &engine] { client->open(QUrl(u"ws://127.0.0.1:%1/"_s.arg(engine.port()))); });
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (!open.load() && Clock::now() < deadline)
        QThread::msleep(1);
    int sent = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        QMetaObject::invokeMethod(client.get(), [socket = client.get()] {
            const QByteArray pcm = stampedChunk(nowNs());
            socket->sendTextMessage(
                uR"({"realtimeInput":{"audio":{"data":"%1","mimeType":"audio/pcm;rate=16000"}}})"_s.arg(
                    QString::fromLatin1(pcm.toBase64())));
        });
        ++sent;
        if (!engine.uplink.waitFor(sent)) {
            state.SkipWithError("a frame did not arrive");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    engine.uplink.report(state);
    QThread* here = QThread::currentThread();
    QMetaObject::invokeMethod(
        client.get(), [&client, here] { client->moveToThread(here); }, Qt::BlockingQueuedConnection);
    client.reset();
    thread.quit();
    thread.wait();
}
BENCHMARK(BM_LoopbackBaseline)->Name("Latency/loopback_hop_only")->UseManualTime()->Iterations(1000);

// Both directions at the pace of live speech: every 20 ms a capture chunk, a microphone chunk and an answer
// chunk per lane. CPU of the application's side: the process minus the engine's thread. The audio
// server's render callbacks are not part of this (no sound server here). Argument: seconds to run.
void BM_TwoWayCpu(benchmark::State& state) {
    Rig rig(true);
    if (!rig.live(true)) {
        state.SkipWithError("the lanes did not come up");
        return;
    }
    const auto period = std::chrono::milliseconds(20);
    const int ticks = int(state.range(0) * 1000 / period.count());
    for (auto _ : state) {
        const double processBefore = processCpuSeconds();
        const double engineBefore = rig.engine.threadCpuSeconds();
        auto next = Clock::now();
        const QByteArray microphoneChunk = QByteArray(640, '\0');
        for (int tick = 0; tick < ticks; ++tick) {
            rig.capture.deliver(stampedChunk(nowNs()));
            rig.microphone.deliver(microphoneChunk);
            rig.engine.sendStampedAudio();
            next += period;
            std::this_thread::sleep_until(next);
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        }
        const double appCpu =
            (processCpuSeconds() - processBefore) - (rig.engine.threadCpuSeconds() - engineBefore);
        state.counters["cpu_percent_of_core"] = 100.0 * appCpu / double(state.range(0));
    }
}
BENCHMARK(BM_TwoWayCpu)->Name("Cpu/two_way")->Arg(60)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

// The interpreter end to end: a real sound server, the real capture host, the development server with its
// engine simulator, and the translator wired to its production neighbours.
#include "CaptureTestKit.h"
#include "DevServerProcess.h"
#include "EventLoopWait.h"
#include "PulseRecorder.h"
#include "SoundServer.h"
#include "audio/CaptureHost.h"
#include "audio/CaptureHostFeed.h"
#include "audio/MicrophoneUplink.h"
#include "audio/MonitorOutput.h"
#include "audio/VirtualMicOutput.h"
#include "audio/VirtualMicSink.h"
#include "services/Api.h"
#include "services/ApiError.h"
#include "services/UsageOutbox.h"
#include "support/Localization.h"
#include "translation/ApiSessionMinter.h"
#include "translation/OutboxUsageReporter.h"
#include "translation/Translator.h"
#include "translation/TranslatorDelegate.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

constexpr int kRecordRateHz = 24000;
const QString kEmail = u"e2e@example.com"_s;
// Digital silence on a null sink's monitor stays far below this; espeak-ng speech peaks far above it.
constexpr float kSilencePeak = 0.005f;
constexpr float kSpeechPeak = 0.05f;

// An English sentence spoken by espeak-ng after four seconds of silence (time for the lanes to come up)
// and followed by three (so the engine hears the speech end). Made once per machine.
QString sentenceFile() {
    const QString folder = QDir::tempPath() + u"/orvanta-e2e-speech"_s;
    QDir().mkpath(folder);
    const QString path = folder + u"/sentence.wav"_s;
    if (QFileInfo::exists(path))
        return path;
    const QString spoken = folder + u"/spoken.part.wav"_s;
    const QString padded = folder + u"/sentence.part.wav"_s;
    QProcess::execute(u"espeak-ng"_s, {u"-v"_s, u"en"_s, u"-w"_s, spoken,
                                       u"Good morning everyone, thank you for joining the meeting today."_s});
    QProcess::execute(u"sox"_s, {spoken, padded, u"pad"_s, u"4"_s, u"3"_s});
    QFile::rename(padded, path);
    return path;
}

// Peak of what `recorder` heard from sample `from` up to `to`, taking in what parec delivered so far.
float peakOf(PulseRecorder& recorder, size_t from, size_t to = SIZE_MAX) {
    recorder.waitForSamples(0);
    const std::vector<float>& samples = recorder.samples();
    float peak = 0;
    for (size_t i = from; i < std::min(to, samples.size()); ++i)
        peak = std::max(peak, std::abs(samples[i]));
    return peak;
}

struct Turn {
    Translator::Direction direction;
    QString source;
    QString target;
};

class Recorder final : public TranslatorDelegate {
public:
    void translatorDidUpdateStatus(Translator*, const QString& status) override { statuses << status; }
    void translatorDidUpdateTurn(Translator*, Translator::Direction direction, const QString& source,
                                 const QString& target) override {
        updates.push_back({direction, source, target});
    }
    void translatorDidFinishTurn(Translator*, Translator::Direction direction, const QString& source,
                                 const QString& target, const Translator::Attribution&) override {
        finished.push_back({direction, source, target});
    }
    void translatorDidFail(Translator*, const QString& reason) override { failures << reason; }
    void translatorDidCharge(Translator*, qint64 vpCharged, qint64 balance) override {
        charges.push_back({vpCharged, balance});
    }
    void translatorDidEndDrain(Translator*) override {}

    bool finishedIn(Translator::Direction direction) const {
        return std::ranges::any_of(finished,
                                   [direction](const Turn& turn) { return turn.direction == direction; });
    }
    const Turn* firstFinished(Translator::Direction direction) const {
        const auto found = std::ranges::find_if(
            finished, [direction](const Turn& turn) { return turn.direction == direction; });
        return found == finished.end() ? nullptr : &*found;
    }

    QStringList statuses;
    std::vector<Turn> updates;
    std::vector<Turn> finished;
    QStringList failures;
    std::vector<std::pair<qint64, qint64>> charges;
};

// Streams of this process and the capture host's client still known to the sound server.
struct ServerStreams {
    int playback = 0;
    int record = 0;
    int hostClients = 0;
};

ServerStreams streamsOfOurs() {
    const QString self = QString::number(QCoreApplication::applicationPid());
    auto ours = [&self](const QJsonValue& entry) {
        return entry[u"properties"_s][u"application.process.id"_s].toString() == self;
    };
    ServerStreams streams;
    for (const QJsonValue& input : CaptureTestKit::pactlList(u"sink-inputs"_s))
        streams.playback += ours(input) ? 1 : 0;
    for (const QJsonValue& output : CaptureTestKit::pactlList(u"source-outputs"_s))
        streams.record += ours(output) ? 1 : 0;
    for (const QJsonValue& client : CaptureTestKit::pactlList(u"clients"_s)) {
        const QString binary = client[u"properties"_s][u"application.process.binary"_s].toString();
        streams.hostClients += binary == u"orvanta-audio-host" ? 1 : 0;
    }
    return streams;
}

// The capture host started by this process, found among its children.
qint64 hostPid() {
    const QString self = QString::number(QCoreApplication::applicationPid());
    const QStringList entries = QDir(u"/proc"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        QFile stat(u"/proc/"_s + entry + u"/stat"_s);
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (comm) state ppid ..."; comm is cut to 15 characters.
        const QString line = QString::fromUtf8(stat.readAll());
        const qsizetype close = line.lastIndexOf(u')');
        const QStringList rest = line.mid(close + 2).split(u' ');
        if (line.contains(u"(orvanta-audio-h)"_s) && rest.size() > 1 && rest.at(1) == self)
            return entry.toLongLong();
    }
    return 0;
}

// The translator and its production neighbours against a private sound server and devserver.
class InterpreterRig : public testing::Test {
protected:
    // What the sound server offers and whether the capture host can be found.
    void setUpRig(SoundServer::Devices devices, bool withCaptureHost) {
        m_sound = std::make_unique<SoundServer>(devices);
        ASSERT_TRUE(m_sound->error().isEmpty()) << m_sound->error().toStdString();
        m_server = std::make_unique<DevServerProcess>();
        ASSERT_TRUE(m_server->error().isEmpty()) << m_server->error().toStdString();
        m_api.setBackendUrl(m_server->url());
        m_token = m_server->signIn(kEmail, 1000);
        ASSERT_FALSE(m_token.isEmpty());
        m_speech = sentenceFile();
        ASSERT_TRUE(QFileInfo::exists(m_speech)) << "espeak-ng or sox could not make the test sentence";

        m_host = std::make_unique<CaptureHost>([withCaptureHost]() -> std::optional<QString> {
            if (!withCaptureHost)
                return std::nullopt;
            return CaptureTestKit::hostPath();
        });
        m_host->setOnFailure([this](const QString& message) { m_captureFailures << message; });
        m_monitor = std::make_unique<MonitorOutput>();
        m_microphone = std::make_unique<MicrophoneUplink>();
        m_virtualMic = std::make_unique<VirtualMicOutput>(std::make_shared<AudioRing>(48000));
        m_outbox = std::make_unique<UsageOutbox>(m_api, std::nullopt, 0.5);
        m_usage = std::make_unique<OutboxUsageReporter>(*m_outbox);
        m_captureFeed = std::make_unique<CaptureHostFeed>(*m_host);
        m_virtualMicSink = std::make_unique<VirtualMicSink>(*m_virtualMic);
        Translator::Parts parts{
            .minter = m_minter,
            .usage = *m_usage,
            .capture = *m_captureFeed,
            .headphones = *m_monitor,
            .microphone = *m_microphone,
            .meeting = *m_virtualMicSink,
            .makeSession = {},
        };
        // A one-second heartbeat and short back-off keep the suite quick; the logic is the same.
        m_translator = std::make_shared<Translator>(std::move(parts), 1.0, 0.2);
        m_translator->setDelegate(&m_recorder);
    }

    void TearDown() override {
        if (m_translator) {
            m_translator->setDelegate(nullptr);
            m_translator->stop();
        }
        m_translator.reset();
        if (m_virtualMic)
            m_virtualMic->stop();
        // The final heartbeat of stop() is still on its way; the outbox must not go away under it.
        if (m_outbox) {
            EXPECT_TRUE(waitUntil([this] { return !m_outbox->isSending(); }, 10s));
        }
    }

    // The meeting: a player on a sink of its own, so only the translation reaches the speakers.
    std::unique_ptr<CaptureTestKit::Child> playMeeting() {
        m_meetingSink = std::make_unique<CaptureTestKit::ScratchSink>(u"e2e_meeting"_s);
        auto player = std::make_unique<CaptureTestKit::Child>(
            u"paplay"_s, QStringList{u"--device=e2e_meeting"_s, u"--client-name=meeting"_s, m_speech});
        const qint64 pid = player->pid();
        waitUntil([pid] { return !CaptureTestKit::sinksOfProcess(pid).isEmpty(); });
        return player;
    }

    void start(bool outbound, bool inbound, const QString& captureTarget) {
        m_translator->start({.token = m_token,
                             .languages = {.mine = u"de"_s, .theirs = u"en"_s},
                             .outbound = outbound,
                             .inbound = inbound,
                             .captureTarget = captureTarget});
    }

    bool waitUntilLive(Translator::Direction direction, std::chrono::milliseconds timeout = 15s) {
        return waitUntil(
            [&] {
                const auto session = m_translator->liveSession(direction);
                return session && session->isReady();
            },
            timeout);
    }

    std::unique_ptr<SoundServer> m_sound;
    std::unique_ptr<DevServerProcess> m_server;
    QString m_token;
    QString m_speech;
    std::unique_ptr<CaptureTestKit::ScratchSink> m_meetingSink;
    QStringList m_captureFailures;
    std::unique_ptr<CaptureHost> m_host;
    std::unique_ptr<MonitorOutput> m_monitor;
    std::unique_ptr<MicrophoneUplink> m_microphone;
    std::unique_ptr<VirtualMicOutput> m_virtualMic;
    Api m_api;
    std::unique_ptr<UsageOutbox> m_outbox;
    ApiSessionMinter m_minter{m_api};
    std::unique_ptr<OutboxUsageReporter> m_usage;
    std::unique_ptr<CaptureHostFeed> m_captureFeed;
    std::unique_ptr<VirtualMicSink> m_virtualMicSink;
    Recorder m_recorder;
    std::shared_ptr<Translator> m_translator;
};

class Interpretation : public InterpreterRig {
protected:
    void SetUp() override { setUpRig(SoundServer::Devices::standard, true); }
};

TEST_F(Interpretation, ListenOnlyTranslatesTheMeetingChargesAndStopsWhenPointsRunOut) {
    PulseRecorder speakers(u"orvanta_test_speakers.monitor"_s, kRecordRateHz);
    ASSERT_TRUE(speakers.error().isEmpty()) << speakers.error().toStdString();
    const auto meeting = playMeeting();
    start(false, true, u"pid:%1"_s.arg(meeting->pid()));
    ASSERT_TRUE(waitUntilLive(Translator::Direction::inbound));
    speakers.waitForSamples(kRecordRateHz / 10);
    const size_t live = speakers.samples().size();

    ASSERT_TRUE(waitUntil([&] { return m_recorder.finishedIn(Translator::Direction::inbound); }, 30s))
        << "no finished turn; failures: " << m_recorder.failures.join(u" | "_s).toStdString();
    const Turn* turn = m_recorder.firstFinished(Translator::Direction::inbound);
    EXPECT_TRUE(turn->source.startsWith(u"Speech segment 1"_s)) << turn->source.toStdString();
    EXPECT_EQ(turn->target, u"Dies ist Übersetzung Nummer 1."_s);
    // The open turn was shown while it grew: part of the translation before the whole of it.
    EXPECT_TRUE(std::ranges::any_of(m_recorder.updates, [](const Turn& update) {
        return !update.target.isEmpty() && update.target != u"Dies ist Übersetzung Nummer 1."_s;
    }));

    // The answer is heard on the default sink; nothing was heard there before the lane was live.
    EXPECT_TRUE(waitUntil([&] { return peakOf(speakers, live) > kSpeechPeak; }, 10s));
    EXPECT_LT(peakOf(speakers, 0, live), kSilencePeak);

    // The heartbeats charge the account: 1 VP per 3 s of this engine.
    ASSERT_TRUE(waitUntil([&] { return m_server->balance(kEmail) < 1000; }, 15s));
    ASSERT_TRUE(waitUntil(
        [&] { return std::ranges::any_of(m_recorder.charges, [](const auto& c) { return c.first > 0; }); },
        5s));
    const qint64 charged = m_server->balance(kEmail);
    EXPECT_LE(m_recorder.charges.back().second, 999);
    EXPECT_GE(m_recorder.charges.back().second, charged);

    // The account runs dry: the next chargeable beat stops the translator with the out-of-points text.
    m_server->control(u"account"_s, {{u"email"_s, kEmail}, {u"balance"_s, 0}});
    ASSERT_TRUE(waitUntil([&] { return !m_recorder.failures.isEmpty(); }, 15s));
    EXPECT_EQ(m_recorder.failures, QStringList{L(u"out_of_vp")});
    EXPECT_FALSE(m_translator->isRunning());
    EXPECT_TRUE(m_captureFailures.isEmpty());
}

TEST_F(Interpretation, TwoWayTranslatesBothSidesAndStopReleasesEveryStream) {
    if (SoundServer::run(SoundServer::scriptPath(u"virtual-device"_s), {u"install"_s}) != 0)
        GTEST_FAIL() << "scripts/virtual-device install failed";
    m_virtualMic->setMode(Mode::twoWay);
    ASSERT_EQ(m_virtualMic->start(), std::nullopt);
    PulseRecorder virtualAudio(u"orvanta_virtual_audio"_s, kRecordRateHz);
    ASSERT_TRUE(virtualAudio.error().isEmpty()) << virtualAudio.error().toStdString();
    PulseRecorder speakers(u"orvanta_test_speakers.monitor"_s, kRecordRateHz);
    ASSERT_TRUE(speakers.error().isEmpty()) << speakers.error().toStdString();

    const auto meeting = playMeeting();
    start(true, true, u"pid:%1"_s.arg(meeting->pid()));
    ASSERT_TRUE(waitUntilLive(Translator::Direction::outbound));
    ASSERT_TRUE(waitUntilLive(Translator::Direction::inbound));
    // The user speaks into the default source.
    const CaptureTestKit::Child user(u"paplay"_s, {u"--device=orvanta_test_mic"_s, m_speech});
    ASSERT_TRUE(user.started());

    ASSERT_TRUE(waitUntil(
        [&] {
            return m_recorder.finishedIn(Translator::Direction::outbound) &&
                   m_recorder.finishedIn(Translator::Direction::inbound);
        },
        40s))
        << "failures: " << m_recorder.failures.join(u" | "_s).toStdString();
    EXPECT_EQ(m_recorder.firstFinished(Translator::Direction::outbound)->target,
              u"This is translation number 1."_s);
    EXPECT_EQ(m_recorder.firstFinished(Translator::Direction::inbound)->target,
              u"Dies ist Übersetzung Nummer 1."_s);
    EXPECT_TRUE(waitUntil([&] { return peakOf(virtualAudio, 0) > kSpeechPeak; }, 10s))
        << "the outbound answer was not heard on Orvanta Virtual Audio";
    EXPECT_TRUE(waitUntil([&] { return peakOf(speakers, 0) > kSpeechPeak; }, 10s));

    const ServerStreams running = streamsOfOurs();
    // Monitor output and virtual microphone; the translator's microphone; the capture host.
    EXPECT_EQ(running.playback, 2);
    EXPECT_EQ(running.record, 1);
    EXPECT_EQ(running.hostClients, 1);

    m_translator->stop();
    // Only the virtual microphone's stream, which belongs to the controller, is left.
    EXPECT_TRUE(waitUntil(
        [] {
            const ServerStreams left = streamsOfOurs();
            return left.playback == 1 && left.record == 0 && left.hostClients == 0;
        },
        5s));
    m_virtualMic->stop();
    EXPECT_TRUE(waitUntil([] { return streamsOfOurs().playback == 0; }, 5s));
    EXPECT_TRUE(m_recorder.failures.isEmpty()) << m_recorder.failures.join(u" | "_s).toStdString();
    SoundServer::run(SoundServer::scriptPath(u"virtual-device"_s), {u"uninstall"_s});
}

TEST_F(Interpretation, CaptureHostDyingMidRunIsReportedOnce) {
    const auto meeting = playMeeting();
    start(false, true, u"pid:%1"_s.arg(meeting->pid()));
    ASSERT_TRUE(waitUntilLive(Translator::Direction::inbound));
    qint64 pid = 0;
    ASSERT_TRUE(waitUntil([&] { return (pid = hostPid()) > 0; }));
    ::kill(pid_t(pid), SIGKILL);

    ASSERT_TRUE(waitUntil([&] { return !m_captureFailures.isEmpty(); }, 10s));
    // Whatever else arrives from the dead run (its pipes closing, its exit) adds no second report.
    waitUntil([&] { return m_captureFailures.size() > 1; }, 1s);
    EXPECT_EQ(m_captureFailures, QStringList{L(u"capture_failed")});
    EXPECT_FALSE(m_host->isRunning());
}

TEST_F(Interpretation, LaneFailingThreeTimesIsReportedAsLaneFailed) {
    const auto meeting = playMeeting();
    start(false, true, u"pid:%1"_s.arg(meeting->pid()));
    ASSERT_TRUE(waitUntilLive(Translator::Direction::inbound));
    // Every new mint fails, then the engine drops the live connection.
    m_server->control(u"fault"_s, {{u"path"_s, u"session/create"_s},
                                   {u"times"_s, 10},
                                   {u"status"_s, 503},
                                   {u"json"_s, QJsonObject{{u"error"_s, u"upstream"_s}}}});
    m_server->control(u"engine/drop"_s);

    ASSERT_TRUE(waitUntil([&] { return !m_recorder.failures.isEmpty(); }, 15s));
    const QString reason = ApiError::server(u"upstream"_s).errorDescription();
    EXPECT_EQ(m_recorder.failures, QStringList{L(u"lane_failed", L(u"them"), reason)});
}

struct StartFailureCase {
    const char* name;
    SoundServer::Devices devices;
    bool withCaptureHost;
    bool outbound;
    bool inbound;
    // One sentence of ours, never the sound server's own words.
    QString failure;
};

void PrintTo(const StartFailureCase& test, std::ostream* out) {
    *out << test.name;
}

class StartFailure : public InterpreterRig, public testing::WithParamInterface<StartFailureCase> {
protected:
    void SetUp() override { setUpRig(GetParam().devices, GetParam().withCaptureHost); }
};

// A lane that cannot get its audio stops the run before anything is charged, reports why once, and leaves
// no stream or helper behind.
TEST_P(StartFailure, StopsTheTranslatorAndReportsOnce) {
    const StartFailureCase& test = GetParam();
    const QByteArray sources = CaptureTestKit::pactl({u"list"_s, u"short"_s, u"sources"_s}).trimmed();
    if (test.devices == SoundServer::Devices::none && test.outbound && !sources.isEmpty())
        GTEST_SKIP() << "this sound server offers a source without any device: " << sources.toStdString();
    start(test.outbound, test.inbound, u"system"_s);
    ASSERT_TRUE(waitUntil([&] { return !m_recorder.failures.isEmpty(); }, 15s));
    waitUntil([&] { return m_recorder.failures.size() > 1; }, 500ms);
    ASSERT_EQ(m_recorder.failures.size(), 1);
    EXPECT_EQ(m_recorder.failures.front(), test.failure);
    EXPECT_FALSE(m_translator->isRunning());
    EXPECT_FALSE(m_microphone->isRunning());
    EXPECT_FALSE(m_monitor->isRunning());
    EXPECT_FALSE(m_host->isRunning());
    EXPECT_TRUE(waitUntil(
        [] {
            const ServerStreams left = streamsOfOurs();
            return left.playback == 0 && left.record == 0 && left.hostClients == 0;
        },
        5s));
    EXPECT_TRUE(m_recorder.charges.empty());
    EXPECT_EQ(m_server->balance(kEmail), 1000);
}

INSTANTIATE_TEST_SUITE_P(
    Interpretation, StartFailure,
    testing::Values(StartFailureCase{"NoMicrophone", SoundServer::Devices::none, true, true, false,
                                     L(u"microphone_none")},
                    StartFailureCase{"CaptureHostMissing", SoundServer::Devices::standard, false, false, true,
                                     L(u"capture_host_broken")},
                    StartFailureCase{"NoOutputDevice", SoundServer::Devices::none, true, false, true,
                                     L(u"output_none")}),
    [](const testing::TestParamInfo<StartFailureCase>& info) { return std::string(info.param.name); });

} // namespace

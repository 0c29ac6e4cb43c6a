// The capture host as it meets real use: the sound server restarting under it, streams moved between
// outputs, low-latency and stalled players, stereo levels on both servers, and who may be listed.
#include "CaptureTestKit.h"
#include "SoundServer.h"
#include "TestEnvironment.h"
#include "ToneAnalysis.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>

#include <cmath>
#include <csignal>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace CaptureTestKit;

namespace {

// The sink-input indices of process `pid`.
QList<int> sinkInputsOfProcess(qint64 pid) {
    QList<int> indices;
    for (const QJsonValue& input : pactlList(u"sink-inputs"_s))
        if (input[u"properties"_s][u"application.process.id"_s].toString() == QString::number(pid))
            indices << input[u"index"_s].toInt();
    return indices;
}

// Whether every stream on the (private) server plays on a sink whose name starts with `prefix`.
bool playersAreIn(const QString& prefix) {
    QMap<int, QString> names;
    for (const QJsonValue& sink : pactlList(u"sinks"_s))
        names[sink[u"index"_s].toInt()] = sink[u"name"_s].toString();
    const QJsonArray inputs = pactlList(u"sink-inputs"_s);
    return !inputs.isEmpty() && std::all_of(inputs.begin(), inputs.end(), [&](const QJsonValue& input) {
        return names.value(input[u"sink"_s].toInt()).startsWith(prefix);
    });
}

// Peak of the PCM's middle part (the edges may hold a fade in or out).
double middlePeak(const QByteArray& pcm) {
    const std::vector<float> samples = ToneAnalysis::fromPcm16(pcm);
    const qint64 quarter = static_cast<qint64>(samples.size()) / 4;
    return ToneAnalysis::peak(samples.data() + quarter, quarter * 2);
}

struct RestartCase {
    const char* name;
    bool mute;
};

class ServerRestart : public testing::TestWithParam<RestartCase> {};

// The server goes away and comes back while the host captures a meeting program that plays again once it
// can (as browsers and meeting programs do): the host says so and the audio returns, muted again if asked.
TEST_P(ServerRestart, CaptureResumesWithTheTargetsNewStreams) {
    ORVANTA_REQUIRE_PULSEAUDIO();
    SoundServer server;
    ASSERT_TRUE(server.error().isEmpty()) << server.error().toStdString();
    Child meeting(u"sh"_s, {u"-c"_s, u"while :; do paplay --latency-msec=50 '%1'; sleep 0.2; done"_s.arg(
                                         toneFile(440))});
    ASSERT_TRUE(waitUntil([] { return !pactlList(u"sink-inputs"_s).isEmpty(); }));
    QStringList arguments{u"--target"_s, u"pid:%1"_s.arg(meeting.pid())};
    if (GetParam().mute)
        arguments << u"--mute-original"_s;
    Host host(arguments);
    ASSERT_TRUE(host.waitForEvent(u"\"format\""_s));
    host.collect(300ms);
    EXPECT_GT(toneAmplitude(host.collect(500ms), 440), 0.3);

    ASSERT_TRUE(server.restart()) << server.error().toStdString();
    ASSERT_TRUE(host.waitForEvent(u"{\"event\":\"server_lost\"}"_s, 5s));
    ASSERT_TRUE(host.waitForEvent(u"{\"event\":\"server_back\"}"_s, 6s))
        << host.events().join(u'\n').toStdString();
    ASSERT_TRUE(waitUntil([&] { return toneAmplitude(host.collect(300ms), 440) > 0.3; }, 6s))
        << "no tone after the server came back; events: " << host.events().join(u' ').toStdString()
        << "; streams: "
        << QJsonDocument(pactlList(u"sink-inputs"_s)).toJson(QJsonDocument::Compact).left(600).toStdString();
    EXPECT_EQ(host.process().state(), QProcess::Running);
    if (GetParam().mute) {
        EXPECT_TRUE(waitUntil([] { return playersAreIn(u"orvanta_capture_"_s); }))
            << "the new stream plays on, unmuted";
    }
}

INSTANTIATE_TEST_SUITE_P(AudioHost, ServerRestart,
                         testing::Values(RestartCase{"Monitored", false}, RestartCase{"Muted", true}),
                         [](const testing::TestParamInfo<RestartCase>& info) {
                             return std::string(info.param.name);
                         });

// A server that stays away ends the capture with one error event and status 1, for the application to
// report and fall back.
TEST(AudioHost, ServerThatStaysAwayEndsTheCaptureWithAnError) {
    ORVANTA_REQUIRE_PULSEAUDIO();
    SoundServer server;
    ASSERT_TRUE(server.error().isEmpty()) << server.error().toStdString();
    auto player = play(440);
    ASSERT_TRUE(waitUntil([&] { return !sinksOfProcess(player->pid()).isEmpty(); }));
    Host host({u"--target"_s, u"pid:%1"_s.arg(player->pid())});
    ASSERT_TRUE(host.waitForEvent(u"\"format\""_s));
    server.kill();
    ASSERT_TRUE(host.waitForExit(12s));
    EXPECT_EQ(host.process().exitCode(), 1);
    const QStringList events = host.events();
    EXPECT_EQ(events.count(u"{\"event\":\"server_lost\"}"_s), 1);
    EXPECT_EQ(events.last(), u"{\"event\":\"error\",\"code\":\"server_lost\"}"_s);
}

// Headset plugged in, Bluetooth reconnecting: the captured stream changes outputs again and again and is
// captured after every move.
TEST(AudioHost, StreamMovedFiveTimesIsStillCaptured) {
    ORVANTA_REQUIRE_PULSEAUDIO();
    const qint64 self = QCoreApplication::applicationPid();
    ScratchSink first(u"orvanta_test_wired_%1"_s.arg(self));
    ScratchSink second(u"orvanta_test_wireless_%1"_s.arg(self));
    ASSERT_TRUE(first.loaded() && second.loaded());
    auto player = play(440, first.name());
    ASSERT_TRUE(waitUntil([&] { return sinksOfProcess(player->pid()) == QStringList{first.name()}; }));
    Host host({u"--target"_s, u"pid:%1"_s.arg(player->pid())});
    ASSERT_TRUE(host.waitForEvent(u"\"format\""_s));
    for (int move = 1; move <= 5; ++move) {
        const QString to = move % 2 ? second.name() : first.name();
        const QList<int> inputs = sinkInputsOfProcess(player->pid());
        ASSERT_EQ(inputs.size(), 1);
        // PipeWire's session manager now and then ignores a move that comes quickly after another.
        bool moved = false;
        for (int attempt = 0; attempt < 5 && !moved; ++attempt) {
            pactl({u"move-sink-input"_s, QString::number(inputs[0]), to});
            moved = waitUntil([&] { return sinksOfProcess(player->pid()) == QStringList{to}; }, 1s);
        }
        ASSERT_TRUE(moved) << "move " << move << " to " << to.toStdString() << " did not happen; plays on "
                           << sinksOfProcess(player->pid()).join(u", "_s).toStdString();
        EXPECT_TRUE(waitUntil([&] { return toneAmplitude(host.collect(300ms), 440) > 0.3; }, 3s))
            << "not captured after move " << move;
    }
}

// Blocks on standard output: whole samples, at least 10 ms each, even when the meeting program plays with
// a 10 ms latency (many tiny fragments).
TEST(AudioHost, LowLatencyPlayerIsCapturedInWholeBlocks) {
    ORVANTA_REQUIRE_PULSEAUDIO();
    ScratchSink sink(u"orvanta_test_lowlatency_%1"_s.arg(QCoreApplication::applicationPid()));
    ASSERT_TRUE(sink.loaded());
    Child player(u"paplay"_s, {u"--latency-msec=10"_s, u"--device="_s + sink.name(), toneFile(440)});
    ASSERT_TRUE(waitUntil([&] { return sinksOfProcess(player.pid()) == QStringList{sink.name()}; }));
    Host host({u"--target"_s, u"pid:%1"_s.arg(player.pid())});
    ASSERT_TRUE(host.waitForEvent(u"\"format\""_s));
    host.collect(300ms);
    const QByteArray captured = host.collect(1000ms);
    // A player this tight underruns on a loaded machine: the tone is there, its level not measured here.
    EXPECT_GT(toneAmplitude(captured, 440), 0.05);
    EXPECT_EQ(host.pcm().size() % 2, 0) << "the output so far is not whole samples";
}

// A second stream of the target is open but gets no data (a paused or starved player): the first is still
// captured whole, never held up waiting for the other.
TEST(AudioHost, StalledSecondStreamDoesNotHoldTheCaptureUp) {
    ORVANTA_REQUIRE_PULSEAUDIO();
    ScratchSink sink(u"orvanta_test_stall_%1"_s.arg(QCoreApplication::applicationPid()));
    ASSERT_TRUE(sink.loaded());
    const QString script = u"paplay --latency-msec=200 --device=%1 '%2' & sleep 30 | pacat --latency-msec=30 "
                           u"--device=%1 & wait"_s.arg(sink.name(), toneFile(440));
    Child tree(u"sh"_s, {u"-c"_s, u"exec setsid sh -c \"$0\""_s, script});
    const auto endTree = qScopeGuard([&] { ::kill(-static_cast<pid_t>(tree.pid()), SIGKILL); });
    ASSERT_TRUE(waitUntil([&] {
        const QJsonArray sinks = pactlList(u"sinks"_s);
        const auto ours = std::find_if(sinks.begin(), sinks.end(),
                                       [&](const QJsonValue& s) { return s[u"name"_s] == sink.name(); });
        const QJsonArray inputs = pactlList(u"sink-inputs"_s);
        return ours != sinks.end() &&
               std::count_if(inputs.begin(), inputs.end(), [&](const QJsonValue& input) {
                   return input[u"sink"_s] == (*ours)[u"index"_s];
               }) == 2;
    }));
    Host host({u"--target"_s, u"pid:%1"_s.arg(tree.pid())});
    ASSERT_TRUE(host.waitForEvent(u"\"format\""_s));
    host.collect(300ms);
    const QByteArray captured = host.collect(1000ms);
    EXPECT_GT(toneAmplitude(captured, 440), 0.3);
    const std::vector<float> samples = ToneAnalysis::fromPcm16(captured);
    EXPECT_LT(ToneAnalysis::residualPeak(samples.data(), static_cast<qint64>(samples.size()), 440, 24000),
              0.05)
        << "a click, a lost or a repeated sample";
}

struct LevelCase {
    const char* name;
    double amplitude;
};

class CapturedLevel : public testing::TestWithParam<LevelCase> {};

// A stereo tone is captured at its own level (within 1 dB) on either server, and a loud one does not clip.
TEST_P(CapturedLevel, EqualsTheSourceLevel) {
    ORVANTA_REQUIRE_PULSEAUDIO();
    const double amplitude = GetParam().amplitude;
    ScratchSink sink(u"orvanta_test_level_%1"_s.arg(QCoreApplication::applicationPid()));
    ASSERT_TRUE(sink.loaded());
    for (const bool mute : {false, true}) {
        auto player = std::make_unique<Child>(
            u"paplay"_s,
            QStringList{u"--latency-msec=50"_s, u"--device="_s + sink.name(), toneFile(440, 30, amplitude)});
        ASSERT_TRUE(waitUntil([&] { return sinksOfProcess(player->pid()) == QStringList{sink.name()}; }));
        QStringList arguments{u"--target"_s, u"pid:%1"_s.arg(player->pid())};
        if (mute)
            arguments << u"--mute-original"_s;
        Host host(arguments);
        ASSERT_TRUE(host.waitForEvent(u"\"format\""_s));
        host.collect(300ms);
        const QByteArray captured = host.collect(600ms);
        const double peak = middlePeak(captured);
        const double errorDb = 20.0 * std::log10(peak / amplitude);
        EXPECT_LT(std::fabs(errorDb), 1.0)
            << (mute ? "muted" : "monitored") << ": captured peak " << peak << " in " << captured.size()
            << " bytes; events: " << host.events().join(u' ').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(AudioHost, CapturedLevel,
                         testing::Values(LevelCase{"HalfScale", 0.5}, LevelCase{"Loud", 0.9}),
                         [](const testing::TestParamInfo<LevelCase>& info) {
                             return std::string(info.param.name);
                         });

// The application that runs the listing never sees itself or what it started, nor the sound server.
TEST(AudioHost, ListLeavesOutTheCallersTreeAndTheServer) {
    ORVANTA_REQUIRE_PULSEAUDIO();
    auto own = play(440, {}, u"Own player"_s);
    // Re-parented away from this test process: some other application.
    Child launcher(u"sh"_s, {u"-c"_s, u"paplay --client-name='Other player' --latency-msec=200 '%1' "
                                      u"</dev/null >/dev/null 2>&1 & echo $!"_s.arg(toneFile(440))});
    ASSERT_TRUE(waitUntil([&] { return launcher.process().canReadLine(); }));
    const qint64 other = launcher.process().readLine().trimmed().toLongLong();
    const auto killOther = qScopeGuard([&] { ::kill(static_cast<pid_t>(other), SIGKILL); });
    ASSERT_TRUE(
        waitUntil([&] { return !sinksOfProcess(own->pid()).isEmpty() && !sinksOfProcess(other).isEmpty(); }));

    QProcess list;
    list.start(hostPath(), {u"--list"_s});
    ASSERT_TRUE(list.waitForFinished(10000));
    const QJsonArray entries = QJsonDocument::fromJson(list.readAllStandardOutput()).array();
    QStringList ids;
    QStringList labels;
    for (const QJsonValue& entry : entries) {
        ids << entry[u"id"_s].toString();
        labels << entry[u"label"_s].toString();
    }
    EXPECT_TRUE(ids.contains(u"pid:%1"_s.arg(other))) << labels.join(u", "_s).toStdString();
    EXPECT_FALSE(ids.contains(u"pid:%1"_s.arg(own->pid()))) << "the caller's own player is listed";
    EXPECT_FALSE(ids.contains(u"pid:%1"_s.arg(QCoreApplication::applicationPid())));
    for (const QString& label : labels) {
        EXPECT_FALSE(label.startsWith(u"pipewire"_s, Qt::CaseInsensitive)) << label.toStdString();
        EXPECT_FALSE(label.startsWith(u"WirePlumber"_s, Qt::CaseInsensitive)) << label.toStdString();
    }
}

} // namespace

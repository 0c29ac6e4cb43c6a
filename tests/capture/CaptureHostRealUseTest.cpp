// The application's client of the capture host in real use: a muting host that dies, the level rate the
// window sees, and the chunk sizes the translator's 3:2 decimation gets.
#include "CaptureTestKit.h"
#include "ManualScheduler.h"
#include "TestEnvironment.h"
#include "audio/CaptureHost.h"
#include "support/Localization.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include <csignal>
#include <gtest/gtest.h>
#include <mutex>

using namespace Qt::StringLiterals;
using namespace CaptureTestKit;

namespace {

// The pid of the host that owns the capture sink named `sinkName`, or 0.
qint64 captureSinkOwner(const QString& sinkName) {
    for (const QJsonValue& sink : pactlList(u"sinks"_s))
        if (sink[u"name"_s].toString() == sinkName)
            return sink[u"properties"_s][u"orvanta.capture.host_pid"_s].toString().toLongLong();
    return 0;
}

// Killed while muting (crash, kill -9): the meeting is heard again on its own output at once, without a
// new capture being started, and the failure is reported once.
TEST(CaptureHostRealUse, HostKilledWhileMutingGivesTheStreamBack) {
    ORVANTA_REQUIRE_PULSEAUDIO();
    ManualScheduler time;
    ScratchSink sink(u"orvanta_test_meeting_%1"_s.arg(QCoreApplication::applicationPid()));
    ASSERT_TRUE(sink.loaded());
    auto player = play(440, sink.name());
    ASSERT_TRUE(waitUntil([&] { return sinksOfProcess(player->pid()) == QStringList{sink.name()}; }));
    CaptureHost host([] { return std::optional<QString>(hostPath()); });
    QStringList failures;
    host.setOnFailure([&](const QString& message) { failures << message; });
    ASSERT_FALSE(host.start(u"pid:%1"_s.arg(player->pid()), true));
    ASSERT_TRUE(
        waitUntil([&] { return sinksOfProcess(player->pid()).value(0).startsWith(u"orvanta_capture_"_s); }));
    const QString captureSink = sinksOfProcess(player->pid()).value(0);
    const qint64 hostPid = captureSinkOwner(captureSink);
    ASSERT_GT(hostPid, 0);

    ::kill(static_cast<pid_t>(hostPid), SIGKILL);
    EXPECT_TRUE(waitUntil([&] { return sinksOfProcess(player->pid()) == QStringList{sink.name()}; }, 2s))
        << "still on " << sinksOfProcess(player->pid()).join(u", "_s).toStdString();
    EXPECT_EQ(failures, QStringList{L(u"capture_failed")});
    EXPECT_FALSE(host.isRunning());
    EXPECT_TRUE(waitUntil([&] { return captureSinkOwner(captureSink) == 0; }, 2s))
        << "the capture sink is left";
}

struct HungCase {
    const char* name;
    bool mute;
};

class HungHelper : public testing::TestWithParam<HungCase> {};

// A helper that ignores SIGTERM is killed a second after stop(); if it was muting it could not put the
// streams back, so the client runs the helper's cleanup (a listing) right after.
TEST_P(HungHelper, KilledWhileMutingIsCleanedUpAfter) {
    ManualScheduler time;
    QTemporaryDir folder;
    const QString calls = folder.filePath(u"calls"_s);
    const QString script = folder.filePath(u"host.sh"_s);
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\necho \"$*\" >> '" + QFile::encodeName(calls) +
               "'\n[ \"$1\" = --list ] && { echo '[]'; exit 0; }\ntrap '' TERM\nexec sleep 30\n");
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const auto calledWith = [&](const QByteArray& arguments) {
        QFile log(calls);
        return log.open(QIODevice::ReadOnly) && log.readAll().split('\n').contains(arguments);
    };
    CaptureHost host([&] { return std::optional<QString>(script); });
    ASSERT_FALSE(host.start(u"pid:1"_s, GetParam().mute));
    ASSERT_TRUE(waitUntil(
        [&] { return calledWith(GetParam().mute ? "--target pid:1 --mute-original" : "--target pid:1"); }));
    host.stop();
    if (GetParam().mute) {
        EXPECT_TRUE(waitUntil([&] { return calledWith("--list"); }, 5s));
    } else {
        waitUntil([] { return false; }, 2s);
        EXPECT_FALSE(calledWith("--list"));
    }
}

INSTANTIATE_TEST_SUITE_P(CaptureHostRealUse, HungHelper,
                         testing::Values(HungCase{"Muting", true}, HungCase{"NotMuting", false}),
                         [](const testing::TestParamInfo<HungCase>& info) {
                             return std::string(info.param.name);
                         });

// However fast the chunks come, the level reaches the main thread at most once per level interval, and
// it is the loudest of what came in between.
TEST(CaptureHostRealUse, LevelsReachTheMainThreadAtAHumanRate) {
    ManualScheduler time;
    QTemporaryDir folder;
    const QString script = folder.filePath(u"host.sh"_s);
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 200 chunks over about a second; every tenth one at full scale.
    file.write("#!/bin/sh\ni=0\nwhile [ $i -lt 200 ]; do\n"
               "  if [ $((i % 10)) -eq 0 ]; then printf '\\377\\177'; else printf '\\001\\000'; fi\n"
               "  sleep 0.005; i=$((i+1))\ndone\nsleep 30\n");
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    CaptureHost host([&] { return std::optional<QString>(script); });
    std::mutex lock;
    int chunks = 0;
    host.setOnPCM([&](const QByteArray&) {
        std::lock_guard guard(lock);
        ++chunks;
    });
    QList<float> levels;
    QElapsedTimer clock;
    host.setOnLevel([&](float level) { levels << level; });
    clock.start();
    ASSERT_FALSE(host.start(u"system"_s));
    ASSERT_TRUE(waitUntil(
        [&] {
            std::lock_guard guard(lock);
            return chunks >= 100;
        },
        10s));
    waitUntil([] { return false; }, 200ms);
    const double seconds = static_cast<double>(clock.elapsed()) / 1000.0;
    host.stop();
    ASSERT_FALSE(levels.isEmpty());
    const double interval = std::chrono::duration<double>(CaptureHost::kLevelInterval).count();
    EXPECT_LE(levels.size(), static_cast<int>(seconds / interval) + 2) << "over " << seconds << " s";
    EXPECT_GT(*std::max_element(levels.begin(), levels.end()), 0.99f);
}

// A 10 ms-latency meeting program, captured at an engine's 16 kHz: the reads the translator gets are whole
// samples in blocks of at least 10 ms.
TEST(CaptureHostRealUse, ReadsAreWholeSamplesInTenMillisecondBlocks) {
    ORVANTA_REQUIRE_PULSEAUDIO();
    ManualScheduler time;
    ScratchSink sink(u"orvanta_test_lowlatency_%1"_s.arg(QCoreApplication::applicationPid()));
    ASSERT_TRUE(sink.loaded());
    Child player(u"paplay"_s, {u"--latency-msec=10"_s, u"--device="_s + sink.name(), toneFile(440)});
    ASSERT_TRUE(waitUntil([&] { return sinksOfProcess(player.pid()) == QStringList{sink.name()}; }));
    CaptureHost host([] { return std::optional<QString>(hostPath()); });
    std::mutex lock;
    QList<qsizetype> sizes;
    qsizetype total = 0;
    host.setOnPCM([&](const QByteArray& bytes) {
        std::lock_guard guard(lock);
        sizes << bytes.size();
        total += bytes.size();
    });
    ASSERT_FALSE(host.start(u"pid:%1"_s.arg(player.pid()), false, 16000));
    ASSERT_TRUE(waitUntil(
        [&] {
            std::lock_guard guard(lock);
            return total >= 32000; // one second
        },
        10s));
    host.stop();
    std::lock_guard guard(lock);
    for (const qsizetype size : sizes)
        EXPECT_EQ(size % 2, 0) << "a read of " << size << " bytes";
    // Blocks of at least 10 ms: no more reads than that allows, whatever the player's fragment size.
    EXPECT_LE(sizes.size(), total / 320 + 2);
}

} // namespace

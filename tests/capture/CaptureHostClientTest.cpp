// The application's client of the capture host, against small scripted stand-ins (exact bytes and
// events, stepped through a FIFO) and against the real host.
#include "CaptureTestKit.h"
#include "EventLoopWait.h"
#include "ManualScheduler.h"
#include "TestEnvironment.h"
#include "audio/CaptureHost.h"
#include "support/Localization.h"
#include "support/Log.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace CaptureTestKit;

namespace {

// A stand-in host: a shell script whose `step` command waits until the test calls step().
class StandIn {
public:
    explicit StandIn(const QString& body) {
        m_fifo = m_folder.filePath(u"step"_s);
        ::mkfifo(QFile::encodeName(m_fifo).constData(), 0600);
        m_path = m_folder.filePath(u"host.sh"_s);
        QFile script(m_path);
        script.open(QIODevice::WriteOnly);
        script.write("#!/bin/sh\nstep() { read line < '" + QFile::encodeName(m_fifo) + "'; }\n" +
                     body.toUtf8() + "\n");
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    QString path() const { return m_path; }
    CaptureHost::HostResolver resolver() const {
        return [path = m_path] { return std::optional<QString>(path); };
    }
    // Lets the script pass its next `step`; false when it never got there.
    bool step() {
        return waitUntil([&] {
            const int fd = ::open(QFile::encodeName(m_fifo).constData(), O_WRONLY | O_NONBLOCK);
            if (fd < 0)
                return false;
            const bool written = ::write(fd, "go\n", 3) == 3;
            ::close(fd);
            return written;
        });
    }

private:
    QTemporaryDir m_folder;
    QString m_path;
    QString m_fifo;
};

// Everything the client reported.
struct Reports {
    std::mutex lock;
    QByteArray pcm; // guarded: written on the network thread
    QList<float> levels;
    QStringList events;
    QStringList warnings;
    QStringList failures;

    void attach(CaptureHost& host) {
        host.setOnPCM([this](const QByteArray& bytes) {
            std::lock_guard guard(lock);
            pcm += bytes;
        });
        host.setOnLevel([this](float level) { levels << level; });
        host.setOnEvent([this](const QString& line) { events << line; });
        host.setOnWarning([this](const QString& message) { warnings << message; });
        host.setOnFailure([this](const QString& message) { failures << message; });
    }
    QByteArray pcmSoFar() {
        std::lock_guard guard(lock);
        return pcm;
    }
};

// Lets queued callbacks run for a while when the point is that nothing arrives.
void settle(std::chrono::milliseconds duration = 300ms) {
    waitUntil([] { return false; }, duration);
}

struct ArgumentsCase {
    const char* name;
    QString target;
    bool mute;
    QString expected;
};

class CaptureHostArguments : public testing::TestWithParam<ArgumentsCase> {};

TEST_P(CaptureHostArguments, PassesTargetAndMuteFlagInOrder) {
    ManualScheduler time;
    StandIn standIn(u"printf '%s|' \"$#\" \"$@\" >&2; printf '\\n' >&2; step"_s);
    CaptureHost host(standIn.resolver());
    Reports reports;
    reports.attach(host);
    ASSERT_FALSE(host.start(GetParam().target, GetParam().mute));
    EXPECT_TRUE(host.isRunning());
    ASSERT_TRUE(waitUntil([&] { return !reports.events.isEmpty(); }));
    EXPECT_EQ(reports.events, QStringList{GetParam().expected});
    host.stop();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CaptureHostArguments,
    testing::Values(ArgumentsCase{"TwoWithoutMute", u"system"_s, false, u"2|--target|system|"_s},
                    ArgumentsCase{"ThreeWithMute", u"pid:42"_s, true,
                                  u"3|--target|pid:42|--mute-original|"_s}),
    [](const testing::TestParamInfo<ArgumentsCase>& info) { return std::string(info.param.name); });

TEST(CaptureHost, EventLinesAreBufferedAcrossReads) {
    ManualScheduler time;
    StandIn standIn(
        u"printf '{\"event\":\"fo' >&2; step; printf 'rmat\"}\\n{\"event\":\"b\"}\\nhalf' >&2; step"_s);
    CaptureHost host(standIn.resolver());
    Reports reports;
    reports.attach(host);
    ASSERT_FALSE(host.start(u"system"_s));
    settle();
    EXPECT_TRUE(reports.events.isEmpty()) << "half a line delivered";
    ASSERT_TRUE(standIn.step());
    ASSERT_TRUE(waitUntil([&] { return reports.events.size() >= 2; }));
    settle();
    EXPECT_EQ(reports.events, (QStringList{u"{\"event\":\"format\"}"_s, u"{\"event\":\"b\"}"_s}));
    host.stop();
}

struct LineCase {
    const char* name;
    QByteArray line; // printf format
    QStringList events;
    QStringList warnings;
};

class CaptureHostLines : public testing::TestWithParam<LineCase> {};

TEST_P(CaptureHostLines, DecodeAndReact) {
    ManualScheduler time;
    StandIn standIn(u"printf '"_s + QString::fromLatin1(GetParam().line) +
                    u"' >&2; printf 'end\\n' >&2; step"_s);
    CaptureHost host(standIn.resolver());
    Reports reports;
    reports.attach(host);
    ASSERT_FALSE(host.start(u"system"_s));
    ASSERT_TRUE(waitUntil([&] { return reports.events.contains(u"end"_s); }));
    QStringList expectedEvents = GetParam().events;
    expectedEvents << u"end"_s;
    EXPECT_EQ(reports.events, expectedEvents);
    EXPECT_EQ(reports.warnings, GetParam().warnings);
    // A warning also ends the wait for the first audio.
    time.advanceSeconds(10);
    EXPECT_EQ(reports.warnings.size(), GetParam().warnings.isEmpty() ? 1 : GetParam().warnings.size());
    host.stop();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CaptureHostLines,
    testing::Values(LineCase{"KnownWarning",
                             R"({"event":"warning","code":"no_io_cycles","cycles":0}\n)",
                             {u"{\"event\":\"warning\",\"code\":\"no_io_cycles\",\"cycles\":0}"_s},
                             {L(u"capture_silent")}},
                    LineCase{"UnknownWarningCode",
                             R"({"event":"warning","code":"mystery"}\n)",
                             {u"{\"event\":\"warning\",\"code\":\"mystery\"}"_s},
                             {L(u"capture_silent")}},
                    LineCase{"ErrorIsOnlyLogged",
                             R"({"event":"error","code":"bad_target"}\n)",
                             {u"{\"event\":\"error\",\"code\":\"bad_target\"}"_s},
                             {}},
                    LineCase{"NotJson", "usage: something\\n", {u"usage: something"_s}, {}},
                    LineCase{"NotUtf8IsDropped", "\\377\\376 bad\\n", {}, {}}),
    [](const testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

TEST(CaptureHost, PeakLevelOfChunks) {
    EXPECT_EQ(CaptureHost::peakLevel(QByteArray("\x7f", 1)), 0.0f);
    EXPECT_EQ(CaptureHost::peakLevel(QByteArray()), 0.0f);
    EXPECT_FLOAT_EQ(CaptureHost::peakLevel(QByteArray("\x00\x80\x10", 3)),
                    static_cast<float>(32768 / 32767.0));
    EXPECT_FLOAT_EQ(CaptureHost::peakLevel(QByteArray("\xff\x3f\x01\x00", 4)),
                    static_cast<float>(16383 / 32767.0));
}

TEST(CaptureHost, PcmPassesUnchangedAndEndsTheStartupWait) {
    ManualScheduler time;
    StandIn standIn(u"printf '\\000\\200\\001'; step"_s);
    CaptureHost host(standIn.resolver());
    Reports reports;
    reports.attach(host);
    ASSERT_FALSE(host.start(u"system"_s));
    ASSERT_TRUE(waitUntil([&] { return !reports.levels.isEmpty(); }));
    EXPECT_EQ(reports.pcmSoFar(), QByteArray("\x00\x80\x01", 3));
    EXPECT_FLOAT_EQ(reports.levels.first(), static_cast<float>(32768 / 32767.0));
    time.advanceSeconds(10);
    EXPECT_TRUE(reports.warnings.isEmpty());
    host.stop();
}

TEST(CaptureHost, StartupWarningOnceAfterTheDelay) {
    ManualScheduler time;
    StandIn standIn(u"step"_s);
    CaptureHost host(standIn.resolver());
    Reports reports;
    reports.attach(host);
    ASSERT_FALSE(host.start(u"system"_s));
    time.advanceSeconds(7.9);
    EXPECT_TRUE(reports.warnings.isEmpty());
    time.advanceSeconds(0.2);
    EXPECT_EQ(reports.warnings, QStringList{L(u"capture_starting_slow")});
    time.advanceSeconds(30);
    EXPECT_EQ(reports.warnings.size(), 1);
    EXPECT_TRUE(host.isRunning());
    host.stop();
}

TEST(CaptureHost, ExitIsAFailureAndNeverAStartupWarning) {
    ManualScheduler time;
    StandIn standIn(u"printf '{\"event\":\"error\",\"code\":\"target_gone\"}\\n' >&2; exit 1"_s);
    CaptureHost host(standIn.resolver());
    Reports reports;
    reports.attach(host);
    ASSERT_FALSE(host.start(u"pid:1"_s));
    ASSERT_TRUE(waitUntil([&] { return !reports.failures.isEmpty(); }));
    EXPECT_EQ(reports.failures, QStringList{L(u"capture_failed")});
    EXPECT_EQ(reports.events, QStringList{u"{\"event\":\"error\",\"code\":\"target_gone\"}"_s});
    EXPECT_FALSE(host.isRunning());
    time.advanceSeconds(10);
    EXPECT_TRUE(reports.warnings.isEmpty());
}

TEST(CaptureHost, RequestedStopIsNoFailure) {
    ManualScheduler time;
    StandIn standIn(u"step"_s);
    CaptureHost host(standIn.resolver());
    Reports reports;
    reports.attach(host);
    ASSERT_FALSE(host.start(u"system"_s));
    host.stop();
    host.stop();
    EXPECT_FALSE(host.isRunning());
    settle();
    time.advanceSeconds(10);
    EXPECT_TRUE(reports.failures.isEmpty());
    EXPECT_TRUE(reports.warnings.isEmpty());
}

// The first helper ignores SIGTERM and keeps talking after a second start: nothing of it reaches the
// callbacks, and it is killed a second later with "capture_host_killed" in the log.
TEST(CaptureHost, RestartIsolatesTheEarlierRun) {
    ManualScheduler time;
    Log::start();
    StandIn first(u"trap '' TERM; printf '{\"event\":\"one\"}\\n' >&2; step; "
                  u"printf '{\"event\":\"late\"}\\n' >&2; printf 'zz'; exec sleep 30"_s);
    StandIn second(u"printf '{\"event\":\"two\"}\\n' >&2; step"_s);
    std::optional<QString> firstPath = first.path();
    CaptureHost host([&] { return firstPath; });
    Reports reports;
    reports.attach(host);
    ASSERT_FALSE(host.start(u"system"_s));
    ASSERT_TRUE(waitUntil([&] { return reports.events == QStringList{u"{\"event\":\"one\"}"_s}; }));
    firstPath = second.path();
    ASSERT_FALSE(host.start(u"system"_s));
    ASSERT_TRUE(first.step());
    ASSERT_TRUE(waitUntil([&] { return reports.events.size() >= 2; }));
    settle(500ms);
    EXPECT_EQ(reports.events, (QStringList{u"{\"event\":\"one\"}"_s, u"{\"event\":\"two\"}"_s}));
    EXPECT_TRUE(reports.pcmSoFar().isEmpty());
    EXPECT_TRUE(reports.failures.isEmpty());
    EXPECT_TRUE(host.isRunning());

    const auto killed = [] {
        Log::flush();
        QFile log(Log::filePath());
        log.open(QIODevice::ReadOnly);
        return log.readAll().contains("\"event\":\"capture_host_killed\"");
    };
    EXPECT_TRUE(waitUntil(killed, 3s));
    host.stop();
}

struct ListCase {
    const char* name;
    QByteArray output;
    QList<CaptureSource> expected;
};

class CaptureHostList : public testing::TestWithParam<ListCase> {};

TEST_P(CaptureHostList, ParsesTheHostsArray) {
    EXPECT_EQ(CaptureHost::parseSources(GetParam().output), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CaptureHostList,
    testing::Values(
        ListCase{"Empty", "[]\n", {}},
        ListCase{
            "OrderKept",
            R"([{"id":"pid:9","label":"Zoom","bundleID":"","active":true},{"id":"pid:3","label":"Amp","active":false}])",
            {{u"pid:9"_s, u"Zoom"_s, true}, {u"pid:3"_s, u"Amp"_s, false}}},
        ListCase{"MissingOrOddActiveIsFalse",
                 R"([{"id":"pid:1","label":"A"},{"id":"pid:2","label":"B","active":1}])",
                 {{u"pid:1"_s, u"A"_s, false}, {u"pid:2"_s, u"B"_s, false}}},
        ListCase{"NumericIdSkipped",
                 R"([{"id":5,"label":"A"},{"id":"pid:6","label":"B"},{"id":"pid:7"}])",
                 {{u"pid:6"_s, u"B"_s, false}}},
        ListCase{"Truncated", R"([{"id":"pid:1","label":"A"},{"id")", {}},
        ListCase{"NotAnArrayOfObjects", R"([{"id":"pid:1","label":"A"},3])", {}},
        ListCase{"NotAnArray", R"({"id":"pid:1","label":"A"})", {}}),
    [](const testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

TEST(CaptureHost, ListingRunsTheHelperWithListAndBoundsTheWait) {
    // The answer arrives on the event loop; the caller never waits for the helper.
    const auto listed = [](CaptureHost&& host, std::chrono::milliseconds timeout) {
        std::optional<QList<CaptureSource>> sources;
        host.requestSources([&sources](const QList<CaptureSource>& answer) { sources = answer; }, timeout);
        EXPECT_FALSE(sources);
        EXPECT_TRUE(waitUntil([&sources] { return sources.has_value(); }, std::chrono::seconds(10)));
        return sources.value_or(QList<CaptureSource>{{u"none"_s, u"no answer"_s, false}});
    };
    StandIn listing(
        u"[ \"$*\" = --list ] && printf '[{\"id\":\"pid:4\",\"label\":\"A\",\"active\":true}]\\n'"_s);
    EXPECT_EQ(listed(CaptureHost(listing.resolver()), 3s),
              (QList<CaptureSource>{{u"pid:4"_s, u"A"_s, true}}));

    StandIn hung(u"exec sleep 30"_s);
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(listed(CaptureHost(hung.resolver()), 500ms).isEmpty());
    EXPECT_LT(clock.elapsed(), 3000);

    EXPECT_TRUE(listed(CaptureHost([] { return std::optional<QString>(); }), 3s).isEmpty());
}

TEST(CaptureHost, MissingOrUnlaunchableHelperFailsTheStart) {
    CaptureHost missing([] { return std::optional<QString>(); });
    EXPECT_EQ(missing.start(u"system"_s), L(u"capture_host_broken"));
    EXPECT_FALSE(missing.isRunning());

    QTemporaryDir folder;
    const QString notExecutable = folder.filePath(u"host"_s);
    QFile(notExecutable).open(QIODevice::WriteOnly);
    CaptureHost broken([&] { return std::optional<QString>(notExecutable); });
    // The system's reason ("Permission denied") is the log's; the window gets the sentence alone.
    EXPECT_EQ(broken.start(u"system"_s), L(u"capture_host_broken"));
    EXPECT_FALSE(broken.isRunning());
}

TEST(CaptureHost, RealHostDeliversTheTone) {
    ORVANTA_REQUIRE_PULSEAUDIO();
    ManualScheduler time;
    auto player = play(440);
    ASSERT_TRUE(waitUntil([&] { return !sinksOfProcess(player->pid()).isEmpty(); }));
    CaptureHost host([] { return std::optional<QString>(hostPath()); });
    Reports reports;
    reports.attach(host);
    ASSERT_FALSE(host.start(u"pid:%1"_s.arg(player->pid())));
    ASSERT_TRUE(waitUntil([&] { return reports.pcmSoFar().size() >= 48000 * 3 / 2; }, 10s));
    // No rate asked: the host's default, the engines' usual input rate.
    EXPECT_GT(toneAmplitude(reports.pcmSoFar().right(32000), 440, 16000), 0.15);
    EXPECT_TRUE(waitUntil([&] { return !reports.levels.isEmpty() && reports.levels.last() > 0.3f; }));
    EXPECT_EQ(reports.events.value(0),
              u"{\"event\":\"format\",\"sampleRate\":16000,\"channels\":1,\"encoding\":\"s16le\"}"_s);
    host.stop();
    EXPECT_FALSE(host.isRunning());
    settle();
    EXPECT_TRUE(reports.failures.isEmpty());
}

TEST(CaptureSource, IdentityAndHash) {
    const CaptureSource a{u"pid:1"_s, u"A"_s, true};
    EXPECT_EQ(a, (CaptureSource{u"pid:1"_s, u"A"_s, true}));
    EXPECT_NE(a, (CaptureSource{u"pid:1"_s, u"A"_s, false}));
    EXPECT_EQ(qHash(a), qHash(CaptureSource{u"pid:1"_s, u"A"_s, true}));
}

} // namespace

// The capture host program against the real sound server, with paplay / parec / pactl as the other
// applications.
#include "CaptureTestKit.h"
#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// The direct posix_spawn call in MutingHostEnds passes this array on, so the host started there
// runs in the same environment as one started through QProcess. POSIX leaves the declaration to
// the program.
extern char** environ;
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace CaptureTestKit;

namespace {

// The condition never holds, so waitUntil uses up the whole duration. It returns nothing to check,
// because running out of time is the intended end here.
void letAudioFlow(std::chrono::milliseconds duration) {
    waitUntil([] { return false; }, duration);
}

// One run of the host that must end by itself. The rows use three statuses: 2 with the usage line
// for a malformed command line, 1 with the bad_target event for a target that cannot be read, and
// 0 for a listing.
struct CommandLineCase {
    const char* name;
    QStringList arguments;
    int exitCode;
    QString standardError; // exact
    // True only for the listing row. The other rows are decided by their arguments alone, so they
    // also run where no sound server is present.
    bool needsServer;
};

class CommandLine : public testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLine, ExitsWithTheDocumentedStatusAndLine) {
    const CommandLineCase& c = GetParam();
    if (c.needsServer)
        ORVANTA_REQUIRE_PULSEAUDIO();
    QProcess host;
    host.start(hostPath(), c.arguments);
    // A row whose arguments were wrongly accepted would start a capture and go on running. The ten
    // second limit turns that into a failure instead of a hang.
    ASSERT_TRUE(host.waitForFinished(10000));
    // Checked beside the code because QProcess gives no meaningful exit code for a process that
    // crashed.
    EXPECT_EQ(host.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(host.exitCode(), c.exitCode);
    EXPECT_EQ(QString::fromUtf8(host.readAllStandardError()), c.standardError);
}

// Compared with the whole of standard error, newline included, so a new option in the host's usage
// line has to be added here too. The nested brackets put --original-level inside --mute-original.
const QString kUsage =
    u"usage: orvanta-audio-host --list | --target pid:<n>|system [--mute-original [--original-level <0-100>]] [--rate <hz>]\n"_s;
const QString kBadTarget = u"{\"event\":\"error\",\"code\":\"bad_target\"}\n"_s;

// The refused values sit close to accepted ones. Rates 7999 and 192001 and level 101 end with
// status 2, while rate 16000 and level 40 get past their checks, since those rows go on to fail
// with bad_target and status 1. The pid 2147483648 is one more than a signed 32-bit integer can
// hold. "pids:1" shows that the prefix must match exactly. Each name becomes part of a test name,
// so it has to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    AudioHost, CommandLine,
    testing::Values(
        CommandLineCase{"NoArguments", {}, 2, kUsage, false},
        CommandLineCase{"UnknownFirst", {u"--capture"_s}, 2, kUsage, false},
        CommandLineCase{"TargetAlone", {u"--target"_s}, 2, kUsage, false},
        CommandLineCase{"ExtraArgument", {u"--target"_s, u"system"_s, u"--loud"_s}, 2, kUsage, false},
        CommandLineCase{"EmptyPid", {u"--target"_s, u"pid:"_s}, 1, kBadTarget, false},
        CommandLineCase{"LettersPid", {u"--target"_s, u"pid:abc"_s}, 1, kBadTarget, false},
        CommandLineCase{"PidTooLarge", {u"--target"_s, u"pid:2147483648"_s}, 1, kBadTarget, false},
        CommandLineCase{
            "OtherPrefix", {u"--target"_s, u"pids:1"_s, u"--mute-original"_s}, 1, kBadTarget, false},
        CommandLineCase{"RateWithoutValue", {u"--target"_s, u"system"_s, u"--rate"_s}, 2, kUsage, false},
        CommandLineCase{"RateTooLow", {u"--target"_s, u"system"_s, u"--rate"_s, u"7999"_s}, 2, kUsage, false},
        CommandLineCase{
            "RateTooHigh", {u"--target"_s, u"system"_s, u"--rate"_s, u"192001"_s}, 2, kUsage, false},
        CommandLineCase{
            "RateNotDigits", {u"--target"_s, u"system"_s, u"--rate"_s, u"16k"_s}, 2, kUsage, false},
        CommandLineCase{"RateBeforeBadTarget",
                        {u"--target"_s, u"pid:x"_s, u"--rate"_s, u"16000"_s, u"--mute-original"_s},
                        1,
                        kBadTarget,
                        false},
        CommandLineCase{"LevelAbove100",
                        {u"--target"_s, u"system"_s, u"--mute-original"_s, u"--original-level"_s, u"101"_s},
                        2,
                        kUsage,
                        false},
        CommandLineCase{"LevelNotDigits",
                        {u"--target"_s, u"system"_s, u"--mute-original"_s, u"--original-level"_s, u"-5"_s},
                        2,
                        kUsage,
                        false},
        CommandLineCase{"LevelBeforeBadTarget",
                        {u"--target"_s, u"pid:x"_s, u"--mute-original"_s, u"--original-level"_s, u"40"_s},
                        1,
                        kBadTarget,
                        false},
        CommandLineCase{"ListWithExtras", {u"--list"_s, u"anything"_s}, 0, u""_s, true}),
    [](const testing::TestParamInfo<CommandLineCase>& info) { return std::string(info.param.name); });

// One run against an unreachable server. Both streams are compared byte for byte, so output on the
// wrong stream fails as surely as wrong output.
struct NoServerCase {
    const char* name;
    QStringList arguments;
    int exitCode;
    QByteArray standardOutput; // exact
    QByteArray standardError;  // exact
};

class NoSoundServer : public testing::TestWithParam<NoServerCase> {};

// With no sound server to reach, the listing is empty and a capture ends with the activation error.
TEST_P(NoSoundServer, GivesTheDocumentedFallback) {
    const NoServerCase& c = GetParam();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // PULSE_SERVER takes precedence over the default server. The socket path lies in a folder
    // created a moment ago, so nothing can be listening there, even on a machine with a running
    // sound server.
    environment.insert(u"PULSE_SERVER"_s, u"unix:"_s + folder.filePath(u"no-server"_s));
    QProcess host;
    // Must come before start(), which hands the environment to the new process. Only the host sees
    // the change; this test process keeps its own variables.
    host.setProcessEnvironment(environment);
    host.start(hostPath(), c.arguments);
    ASSERT_TRUE(host.waitForFinished(10000));
    EXPECT_EQ(host.exitCode(), c.exitCode);
    EXPECT_EQ(host.readAllStandardOutput(), c.standardOutput);
    EXPECT_EQ(host.readAllStandardError(), c.standardError);
}

// The muting row names pid 1 and still expects activation_failed, not target_gone: failing to
// reach the server is reported ahead of anything about the target. An empty listing is still a
// success, with status 0 and a valid JSON array.
INSTANTIATE_TEST_SUITE_P(
    AudioHost, NoSoundServer,
    testing::Values(NoServerCase{"List", {u"--list"_s}, 0, "[]\n", ""},
                    NoServerCase{"System",
                                 {u"--target"_s, u"system"_s},
                                 1,
                                 "",
                                 "{\"event\":\"error\",\"code\":\"activation_failed\"}\n"},
                    NoServerCase{"Muting",
                                 {u"--target"_s, u"pid:1"_s, u"--mute-original"_s},
                                 1,
                                 "",
                                 "{\"event\":\"error\",\"code\":\"activation_failed\"}\n"}),
    [](const testing::TestParamInfo<NoServerCase>& info) { return std::string(info.param.name); });

TEST(AudioHost, PidWithoutAudioIsTargetGone) {
    ORVANTA_REQUIRE_PULSEAUDIO();
    // A live process with a well-formed pid but no connection to the sound server, so the answer
    // is target_gone and not bad_target. It sleeps for 30 seconds, longer than the 10 second wait
    // below, so the pid stays valid throughout. A connected client without streams is a different
    // case, which Watchdog covers.
    Child sleeper(u"sleep"_s, {u"30"_s});
    QProcess host;
    host.start(hostPath(), {u"--target"_s, u"pid:%1"_s.arg(sleeper.pid())});
    ASSERT_TRUE(host.waitForFinished(10000));
    EXPECT_EQ(host.exitCode(), 1);
    EXPECT_EQ(host.readAllStandardError(), "{\"event\":\"error\",\"code\":\"target_gone\"}\n");
}

struct CaptureCase {
    const char* name;
    // Adds --mute-original and reverses what is expected at the sink: silence when true, the tone
    // when false. The expectations for the captured audio are the same either way.
    bool mute;
};

class CaptureByPid : public testing::TestWithParam<CaptureCase> {};

// The tone reaches the capture at 24 kHz; muting silences the sink it played on while captured and gives
// the stream back to that same sink (not the default) after SIGTERM.
TEST_P(CaptureByPid, CarriesTheToneAndRestoresTheStream) {
    ORVANTA_REQUIRE_PULSEAUDIO();
    const bool mute = GetParam().mute;
    // The process id in the name keeps test processes that run at the same time from using each
    // other's sink.
    ScratchSink sink(u"orvanta_test_meeting_%1"_s.arg(QCoreApplication::applicationPid()));
    ASSERT_TRUE(sink.loaded());
    auto player = play(440, sink.name());
    // The host must not start before the stream exists, or it could find a target without audio
    // and end with target_gone. The wait also fixes the starting point that the stream has to
    // return to.
    ASSERT_TRUE(waitUntil([&] { return sinksOfProcess(player->pid()) == QStringList{sink.name()}; }));
    MonitorRecorder monitor(sink.name());

    QStringList arguments{u"--target"_s, u"pid:%1"_s.arg(player->pid())};
    if (mute)
        arguments << u"--mute-original"_s;
    Host host(arguments);
    ASSERT_TRUE(host.waitForEvent(u"\"format\""_s));
    // The format line has to be the first event, so that a reader knows the layout before it
    // interprets any samples. Without --rate the host delivers 24000 Hz mono.
    EXPECT_EQ(host.events().first(),
              u"{\"event\":\"format\",\"sampleRate\":24000,\"channels\":1,\"encoding\":\"s16le\"}"_s);
    if (mute) {
        // The move to the capture sink need not be complete when the format line arrives, so it is
        // polled. value(0) gives an empty string while the process has no stream, which makes the
        // condition false instead of reading past the end of the list.
        ASSERT_TRUE(waitUntil(
            [&] { return sinksOfProcess(player->pid()).value(0).startsWith(u"orvanta_capture_"_s); }));
    }
    // The result is dropped on purpose: the start of the capture, and the move when muting, may
    // hold gaps that would lower the measured amplitude.
    host.collect(500ms); // settling
    const QByteArray captured = host.collect(1000ms);
    EXPECT_GT(toneAmplitude(captured, 440), 0.15);
    // No player in this test makes 660 Hz, so this is the control: noise or distortion spread over
    // the band would show up here.
    EXPECT_LT(toneAmplitude(captured, 660), 0.02);

    // Empties the recorder, so that the next take() holds only sound from the 600 ms that follow
    // and nothing from before the stream was moved.
    monitor.take();
    letAudioFlow(600ms);
    const QByteArray heard = monitor.take();
    // Without a minimum size, a recorder that delivered nothing would pass the silence check
    // below.
    ASSERT_GT(heard.size(), 4800);
    if (mute) {
        // Only the later half is judged, which leaves out sound that was still in the buffers when
        // the window opened.
        EXPECT_LT(peak(heard.mid(heard.size() / 2)), 0.001) << "the sink still carries the tone";
    } else {
        EXPECT_GT(toneAmplitude(heard, 440), 0.15);
    }

    host.terminate();
    ASSERT_TRUE(host.waitForExit());
    // terminate() sends SIGTERM. Status 0 shows that the host handled the signal and ended by
    // itself, where the default action would have killed it.
    EXPECT_EQ(host.process().exitCode(), 0);
    // Checked once, without polling: the stream must already be back when the host process ends.
    // MutingHostEnds polls instead, because there the restoring may be done by another process or
    // be still under way.
    EXPECT_EQ(sinksOfProcess(player->pid()), QStringList{sink.name()});
    monitor.take();
    // Each poll measures only what was recorded since the poll before, so silence from before the
    // stream came back cannot pull the amplitude down.
    ASSERT_TRUE(waitUntil([&] { return toneAmplitude(monitor.take(), 440) > 0.3; }, 1000ms))
        << "the tone is not heard again within a second";
}

INSTANTIATE_TEST_SUITE_P(AudioHost, CaptureByPid,
                         testing::Values(CaptureCase{"Monitored", false}, CaptureCase{"Muted", true}),
                         [](const testing::TestParamInfo<CaptureCase>& info) {
                             return std::string(info.param.name);
                         });

struct RateCase {
    const char* name;
    int toneHz;
    // At the 16000 Hz output the limit is 8000 Hz, so the 1000 Hz row expects the tone and the
    // 10000 Hz row expects silence.
    bool passes; // below the output's Nyquist frequency
};

class DeliveredRate : public testing::TestWithParam<RateCase> {};

// The host converts once, to the rate asked for, through a band-limiting filter: a 10 kHz tone played at
// 24 kHz lies above 16 kHz output's Nyquist frequency and leaves nothing above the noise floor (a 3:2
// decimation by linear interpolation would fold it to 6 kHz, into the speech band); a speech-band tone
// passes whole.
TEST_P(DeliveredRate, OnlyTheBandBelowHalfTheRatePasses) {
    ORVANTA_REQUIRE_PULSEAUDIO();
    const RateCase& c = GetParam();
    // At 24000 Hz the sink itself carries tones up to 12000 Hz. The 10 kHz tone therefore reaches
    // the host intact, and its absence from the capture is the host's doing.
    ScratchSink sink(u"orvanta_test_rate_%1"_s.arg(QCoreApplication::applicationPid()), 24000);
    ASSERT_TRUE(sink.loaded());
    auto player = play(c.toneHz, sink.name());
    ASSERT_TRUE(waitUntil([&] { return sinksOfProcess(player->pid()) == QStringList{sink.name()}; }));

    Host host({u"--target"_s, u"pid:%1"_s.arg(player->pid()), u"--rate"_s, u"16000"_s});
    ASSERT_TRUE(host.waitForEvent(u"\"format\""_s));
    EXPECT_EQ(host.events().first(),
              u"{\"event\":\"format\",\"sampleRate\":16000,\"channels\":1,\"encoding\":\"s16le\"}"_s);
    host.collect(500ms); // settling
    const QByteArray captured = host.collect(1000ms);
    // Two bytes a sample make 32000 bytes a second. The minimum matters most for the removed tone,
    // where an empty capture would otherwise count as silence.
    ASSERT_GT(captured.size(), 16000); // half a second of 16 kHz audio at least
    if (c.passes) {
        // The rate is passed here because the capture is at 16000 Hz; the calls that leave it out
        // measure 24000 Hz captures.
        EXPECT_GT(toneAmplitude(captured, c.toneHz, 16000), 0.3);
    } else {
        EXPECT_LT(peak(captured), 0.001) << "the tone folded back below half the rate";
        // A tone between half the rate and the full rate folds to the rate minus its frequency,
        // here 16000 - 10000 = 6000 Hz. The peak check covers the whole band, and this one points
        // at the frequency where a missing filter would show.
        EXPECT_LT(toneAmplitude(captured, 16000 - c.toneHz, 16000), 0.001);
    }
    host.terminate();
    EXPECT_TRUE(host.waitForExit());
}

INSTANTIATE_TEST_SUITE_P(AudioHost, DeliveredRate,
                         testing::Values(RateCase{"SpeechBandPasses", 1000, true},
                                         RateCase{"TenKilohertzIsRemoved", 10000, false}),
                         [](const testing::TestParamInfo<RateCase>& info) {
                             return std::string(info.param.name);
                         });

// Running and not a zombie (the container's first process may never reap orphans).
bool processAlive(qint64 pid) {
    // The entry disappears once the process has been reaped, so a file that cannot be opened
    // counts as not running.
    QFile file(u"/proc/%1/stat"_s.arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = file.readAll();
    // The state letter follows the program name, which stands in parentheses and may itself
    // contain spaces or parentheses, so the search runs from the end. In "42 (sh) Z 1" the last
    // ')' is at index 6 and the letter at index 8, and the result is false.
    return text.mid(text.lastIndexOf(')') + 2, 1) != "Z";
}

// Reads the pids a shell script printed, one a line.
QList<qint64> printedPids(Child& shell, int count) {
    // The list is shorter than count when the wait runs out, and longer when more complete lines
    // were already there. Callers must check the size before they index it.
    QList<qint64> pids;
    waitUntil([&] {
        // Only complete lines are read. Otherwise a pid that arrives in two pieces, such as "12"
        // and then "34", would be taken for a different process.
        while (shell.process().canReadLine())
            pids << shell.process().readLine().trimmed().toLongLong();
        return pids.size() >= count;
    });
    return pids;
}

// One process tree with two players (440 Hz and 660 Hz); the second starts only after capture began.
TEST(AudioHost, FollowsEveryStreamOfTheTreeIncludingLaterOnes) {
    ORVANTA_REQUIRE_PULSEAUDIO();
    // "echo $!" reports the pid of the player just put in the background. "read go" holds the
    // second player back until the test writes a line, and the final "wait" keeps the shell alive
    // as the root of the tree while both play.
    const QString script =
        u"paplay --latency-msec=200 '%1' & echo $!; read go; paplay --latency-msec=200 '%2' & echo $!; wait"_s
            .arg(toneFile(440), toneFile(660));
    Child tree(u"sh"_s, {u"-c"_s, script});
    // Declared before the guard, which holds it by reference, so pids added later are covered too.
    QList<qint64> players;
    // Killing the shell would leave its players running outside any tree the later tests know.
    const auto killPlayers = qScopeGuard([&] {
        for (const qint64 pid : players)
            ::kill(static_cast<pid_t>(pid), SIGKILL);
    });
    const QList<qint64> first = printedPids(tree, 1);
    // Added before the size is asserted, so that leaving the test at a failed assertion still
    // kills whatever was printed.
    players += first;
    ASSERT_EQ(first.size(), 1);
    ASSERT_TRUE(waitUntil([&] { return !sinksOfProcess(first[0]).isEmpty(); }));

    Host host({u"--target"_s, u"pid:%1"_s.arg(tree.pid())});
    ASSERT_TRUE(host.waitForEvent(u"\"format\""_s));
    host.collect(300ms);
    const QByteArray before = host.collect(800ms);
    EXPECT_GT(toneAmplitude(before, 440), 0.15);
    // The second player is still held back. Its tone must be absent now, or finding it later would
    // not show that the host picked up a new stream.
    EXPECT_LT(toneAmplitude(before, 660), 0.02);

    // The newline completes the shell's "read go", and the script goes on to start the 660 Hz
    // player.
    tree.process().write("go\n");
    const QList<qint64> second = printedPids(tree, 1);
    players += second;
    ASSERT_EQ(second.size(), 1);
    ASSERT_TRUE(waitUntil([&] { return !sinksOfProcess(second[0]).isEmpty(); }));
    // Gives the host time to notice the new stream and attach it before anything is measured.
    host.collect(400ms);
    const QByteArray after = host.collect(800ms);
    // The first stream must still be there as well: a later one is mixed in, not captured in its
    // place.
    EXPECT_GT(toneAmplitude(after, 440), 0.15);
    EXPECT_GT(toneAmplitude(after, 660), 0.15);
}

// "system" takes a player outside the host's parent's tree (787 Hz) but never one the parent started
// (523 Hz): the application must not capture its own translation. Tones no other suite uses, since
// "system" also hears the players of tests running beside this one.
TEST(AudioHost, SystemExcludesTheParentsTree) {
    ORVANTA_REQUIRE_PULSEAUDIO();
    // A direct child of this test process, which is also the parent of the host started below, so
    // the player belongs to the excluded tree.
    auto own = play(523);
    // The shell exits at once, so the player is re-parented away from this test process.
    Child launcher(u"sh"_s,
                   {u"-c"_s, u"paplay --latency-msec=200 '%1' </dev/null >/dev/null 2>&1 & echo $!"_s.arg(
                                 toneFile(787))});
    const QList<qint64> outside = printedPids(launcher, 1);
    ASSERT_EQ(outside.size(), 1);
    // Set up after the size check because it reads outside[0]. The player no longer descends from
    // the launcher, so ending the launcher would not stop it.
    const auto killOutside = qScopeGuard([&] { ::kill(static_cast<pid_t>(outside[0]), SIGKILL); });
    // Both players must be heard by the server first. If the 523 Hz one had not started, its
    // absence from the capture would prove nothing.
    ASSERT_TRUE(waitUntil(
        [&] { return !sinksOfProcess(outside[0]).isEmpty() && !sinksOfProcess(own->pid()).isEmpty(); }));

    Host host({u"--target"_s, u"system"_s});
    ASSERT_TRUE(host.waitForEvent(u"\"format\""_s));
    const QStringList events = host.events();
    // The wait was for the format line, and for a "system" target the global_tap line comes before
    // it, so two events are expected by now.
    ASSERT_GE(events.size(), 2);
    // This test process has no sound-server client of its own; the host and the player it started do.
    EXPECT_EQ(events[0], u"{\"event\":\"global_tap\",\"excluded_processes\":2}"_s);
    host.collect(300ms);
    const QByteArray captured = host.collect(1000ms);
    EXPECT_GT(toneAmplitude(captured, 787), 0.15);
    EXPECT_LT(toneAmplitude(captured, 523), 0.02);
}

struct EndingCase {
    const char* name;
    int how; // 0: kill -9 then a new host start, 1: kill -9 then --list, 2: standard output closed, 3: parent
             // killed
};

class MutingHostEnds : public testing::TestWithParam<EndingCase> {};

// However the muting host ends, the stream gets back to the sink it was playing on.
TEST_P(MutingHostEnds, StreamReturnsToItsSink) {
    ORVANTA_REQUIRE_PULSEAUDIO();
    const int how = GetParam().how;
    ScratchSink sink(u"orvanta_test_meeting_%1"_s.arg(QCoreApplication::applicationPid()));
    ASSERT_TRUE(sink.loaded());
    auto player = play(440, sink.name());
    ASSERT_TRUE(waitUntil([&] { return sinksOfProcess(player->pid()) == QStringList{sink.name()}; }));
    const QString target = u"pid:%1"_s.arg(player->pid());
    const auto moved = [&] {
        return sinksOfProcess(player->pid()).value(0).startsWith(u"orvanta_capture_"_s);
    };
    qint64 hostPid = 0;

    if (how == 3) {
        // The shell stands in for the application as the host's parent, and "wait" keeps it alive
        // until it is killed. The host's output goes to /dev/null, so no closed pipe can be the
        // reason it ends.
        Child parent(u"sh"_s,
                     {u"-c"_s, u"'%1' --target %2 --mute-original >/dev/null 2>&1 & echo $!; wait"_s.arg(
                                   hostPath(), target)});
        const QList<qint64> host = printedPids(parent, 1);
        ASSERT_EQ(host.size(), 1);
        hostPid = host[0];
        ASSERT_TRUE(waitUntil(moved));
        ::kill(static_cast<pid_t>(parent.pid()), SIGKILL);
        // The host is a grandchild, so this process cannot wait for it as it would for a child.
        // Its state is read from /proc instead, where a zombie counts as ended.
        EXPECT_TRUE(waitUntil([&] { return !processAlive(host[0]); }, 2500ms))
            << "the host outlived its parent";
    } else {
        if (how == 2) {
            // QProcess keeps its end of the pipe open; this drives the pipe directly.
            int pipeFds[2];
            // O_CLOEXEC keeps both original descriptors out of the spawned host. If it inherited
            // the reading end, the pipe would still have a reader after the test closes its own,
            // and the host would never see the output break.
            ASSERT_EQ(::pipe2(pipeFds, O_CLOEXEC), 0);
            const QByteArray path = QFile::encodeName(hostPath());
            const QByteArray targetText = target.toLatin1();
            // The array holds plain pointers into path and targetText, which is why both are named
            // variables that outlive the spawn call. The closing nullptr marks the end of the
            // arguments.
            const char* argv[] = {path.constData(), "--target", targetText.constData(), "--mute-original",
                                  nullptr};
            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init(&actions);
            // The copy made on descriptor 1 does not carry the close-on-exec flag, so it is the
            // one end of the pipe that the host keeps.
            posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
            pid_t pid = -1;
            ASSERT_EQ(
                ::posix_spawn(&pid, path.constData(), &actions, nullptr, const_cast<char**>(argv), environ),
                0);
            posix_spawn_file_actions_destroy(&actions);
            ::close(pipeFds[1]);
            ASSERT_TRUE(waitUntil(moved));
            ::close(pipeFds[0]);
            int status = -1;
            // With WNOHANG the call returns 0 while the host still runs and its pid once it has
            // ended, which also reaps it.
            EXPECT_TRUE(waitUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }));
            // Writing to a pipe without a reader raises SIGPIPE, which kills a process by default.
            // Requiring a normal exit with status 0 means the host has to treat the closed output
            // as a request to finish.
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        } else {
            Host host({u"--target"_s, target, u"--mute-original"_s});
            hostPid = host.pid();
            ASSERT_TRUE(waitUntil(moved));
            host.process().kill();
            ASSERT_TRUE(host.waitForExit());
            // The stream must still sit on the capture sink after the kill. That proves that its
            // later return is the work of the next run.
            EXPECT_TRUE(moved()) << "a killed host cannot restore anything itself";
            if (how == 0) {
                // The next host captures a different player, so it is the start itself that brings
                // back the stranded stream, not an interest in that stream.
                auto other = play(660);
                Host next({u"--target"_s, u"pid:%1"_s.arg(other->pid())});
                EXPECT_TRUE(next.waitForEvent(u"\"format\""_s));
            } else {
                QProcess list;
                list.start(hostPath(), {u"--list"_s});
                ASSERT_TRUE(list.waitForFinished(10000));
            }
        }
    }
    EXPECT_TRUE(waitUntil([&] { return sinksOfProcess(player->pid()) == QStringList{sink.name()}; }, 2s));
    // Tests running beside this one may have capture sinks of their own: only this host's must be gone.
    for (const QJsonValue& sink : pactlList(u"sinks"_s))
        EXPECT_NE(sink[u"properties"_s][u"orvanta.capture.host_pid"_s].toString(), QString::number(hostPid))
            << sink[u"name"_s].toString().toStdString();
}

INSTANTIATE_TEST_SUITE_P(AudioHost, MutingHostEnds,
                         testing::Values(EndingCase{"KilledThenNextStart", 0},
                                         EndingCase{"KilledThenList", 1}, EndingCase{"OutputClosed", 2},
                                         EndingCase{"ParentKilled", 3}),
                         [](const testing::TestParamInfo<EndingCase>& info) {
                             return std::string(info.param.name);
                         });

struct WatchdogCase {
    const char* name;
    // Chooses both the target and the expected count: a silent stream has run some audio cycles,
    // while a client without streams has run none.
    bool silentStream;
    const char* code;
};

class Watchdog : public testing::TestWithParam<WatchdogCase> {};

TEST_P(Watchdog, WarnsOnceWithItsCode) {
    ORVANTA_REQUIRE_PULSEAUDIO();
    // A client without streams, or a stream of digital silence.
    auto target =
        GetParam().silentStream ? play(0) : std::make_unique<Child>(u"pactl"_s, QStringList{u"subscribe"_s});
    // Being connected is enough for the client without streams. The silent player must also have
    // its stream on a sink, or the host could start too early and report the other code.
    ASSERT_TRUE(waitUntil([&] {
        for (const QJsonValue& client : pactlList(u"clients"_s))
            if (client[u"properties"_s][u"application.process.id"_s].toString() ==
                QString::number(target->pid()))
                return !GetParam().silentStream || !sinksOfProcess(target->pid()).isEmpty();
        return false;
    }));
    Host host({u"--target"_s, u"pid:%1"_s.arg(target->pid())});
    ASSERT_TRUE(host.waitForEvent(u"\"warning\""_s, 8s));
    const QString warning = host.events().last();
    // Anchored at both ends, so that an additional field or another order of fields fails the
    // match. The two groups pick out the code and the cycle count.
    const QRegularExpression shape(
        u"^\\{\"event\":\"warning\",\"code\":\"([a-z_]+)\",\"cycles\":(\\d+)\\}$"_s);
    const auto match = shape.match(warning);
    ASSERT_TRUE(match.hasMatch()) << warning.toStdString();
    EXPECT_EQ(match.captured(1), QString::fromLatin1(GetParam().code));
    if (GetParam().silentStream) {
        EXPECT_GT(match.captured(2).toLongLong(), 0);
    } else {
        EXPECT_EQ(match.captured(2), u"0"_s);
    }
}

INSTANTIATE_TEST_SUITE_P(AudioHost, Watchdog,
                         testing::Values(WatchdogCase{"NothingPlays", false, "no_io_cycles"},
                                         WatchdogCase{"SilentStream", true, "silent_no_permission"}),
                         [](const testing::TestParamInfo<WatchdogCase>& info) {
                             return std::string(info.param.name);
                         });

// A playing application comes before an idle one, and odd labels still give valid JSON.
TEST(AudioHost, ListShowsPlayingFirstAndAlwaysParses) {
    ORVANTA_REQUIRE_PULSEAUDIO();
    const QString oddLabel = u"Quote\" back\\slash \x01ctl\ttab"_s;
    // "Zeta player" sorts after a label that begins with "Quote", so it can come first only
    // because it is playing.
    auto playing = play(440, {}, u"Zeta player"_s);
    Child idle(u"pactl"_s, {u"--client-name="_s + oddLabel, u"subscribe"_s});
    ASSERT_TRUE(waitUntil([&] { return !sinksOfProcess(playing->pid()).isEmpty(); }));
    ASSERT_TRUE(waitUntil([&] { return pactl({u"list"_s, u"clients"_s}).contains("ctl"); }));

    // Run by a shell of its own: the listing leaves out whatever the process that runs it started.
    QProcess list;
    // The command after the host keeps the shell from replacing itself with the host, which would
    // make this test the parent again. "exit $?" passes the host's own status through.
    list.start(u"sh"_s, {u"-c"_s, u"'%1' --list; exit $?"_s.arg(hostPath())});
    ASSERT_TRUE(list.waitForFinished(10000));
    EXPECT_EQ(list.exitCode(), 0);
    EXPECT_TRUE(list.readAllStandardError().isEmpty());
    const QByteArray output = list.readAllStandardOutput();
    ASSERT_TRUE(output.endsWith("]\n"));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(output, &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << output.toStdString();
    // -1 stands for "not found", which the two assertions after the loop turn into failures before
    // the positions are compared.
    int playingAt = -1, idleAt = -1;
    const QJsonArray entries = document.array();
    for (int i = 0; i < entries.size(); ++i) {
        const QJsonObject entry = entries[i].toObject();
        // QJsonObject returns its keys sorted, so this checks for exactly these four fields,
        // whatever order the host wrote them in.
        EXPECT_EQ(entry.keys(), (QStringList{u"active"_s, u"bundleID"_s, u"id"_s, u"label"_s}));
        if (entry[u"id"_s] == u"pid:%1"_s.arg(playing->pid())) {
            playingAt = i;
            EXPECT_EQ(entry[u"label"_s], u"Zeta player"_s);
            EXPECT_EQ(entry[u"active"_s], true);
        }
        if (entry[u"id"_s] == u"pid:%1"_s.arg(idle.pid())) {
            idleAt = i;
            EXPECT_EQ(entry[u"label"_s], oddLabel);
            EXPECT_EQ(entry[u"active"_s], false);
        }
    }
    ASSERT_GE(playingAt, 0);
    ASSERT_GE(idleAt, 0);
    EXPECT_LT(playingAt, idleAt) << "active sources come first even when their label sorts later";
}

} // namespace

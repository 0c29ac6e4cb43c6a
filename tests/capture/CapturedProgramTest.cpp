// The program being captured, followed through the sound server's events: the source list without a
// refresh, the program's end at once, and the same program back within the wait or not.
#include "audio/CapturedProgram.h"

#include "CaptureTestKit.h"
#include "ManualScheduler.h"
#include "SoundServer.h"
#include "audio/CaptureHost.h"
#include "audio/SoundServerWatch.h"

#include <QCoreApplication>
#include <QProcess>

#include <csignal>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace CaptureTestKit;

namespace {

// A player that is not of our process tree (the listing leaves out the application's own processes, as
// they would be ours): started through a shell that leaves it behind. Killed when this goes away.
class OutsidePlayer {
public:
    explicit OutsidePlayer(const QString& clientName) {
        QByteArray output;
        SoundServer::run(u"sh"_s,
                         {u"-c"_s,
                          u"paplay --client-name=\"$1\" \"$2\" </dev/null >/dev/null 2>&1 & echo $!"_s,
                          u"sh"_s, clientName, toneFile(440)},
                         &output);
        m_pid = output.trimmed().toInt();
    }
    ~OutsidePlayer() {
        if (m_pid > 0)
            ::kill(m_pid, SIGKILL);
    }
    OutsidePlayer(const OutsidePlayer&) = delete;
    OutsidePlayer& operator=(const OutsidePlayer&) = delete;
    pid_t pid() const { return m_pid; }

private:
    pid_t m_pid = 0;
};

// The helper's listing, asked for on every program event as the controller does.
struct LiveList {
    LiveList() {
        QObject::connect(&watch, &SoundServerWatch::programsChanged, [this] { refresh(); });
        refresh();
    }
    void refresh() {
        host.requestSources([this](const QList<CaptureSource>& listed) {
            sources = listed;
            ++answers;
        });
    }
    std::optional<CaptureSource> named(const QString& label) const {
        for (const CaptureSource& source : sources)
            if (source.label == label)
                return source;
        return std::nullopt;
    }

    CaptureHost host{[] { return std::optional<QString>(hostPath()); }};
    SoundServerWatch watch;
    QList<CaptureSource> sources;
    int answers = 0;
};

// What a captured program told, in order ("closed <label>", "returned <target>", "gone <label>").
struct Told : QStringList {
    explicit Told(CapturedProgram& program) {
        QObject::connect(&program, &CapturedProgram::closed,
                         [this](const QString& label) { append(u"closed "_s + label); });
        QObject::connect(&program, &CapturedProgram::returned,
                         [this](const QString& target) { append(u"returned "_s + target); });
        QObject::connect(&program, &CapturedProgram::gone,
                         [this](const QString& label) { append(u"gone "_s + label); });
    }
    Told(const Told&) = delete;
    Told& operator=(const Told&) = delete;
};

QString uniqueName(const char* what) {
    return u"orvanta-%1-%2"_s.arg(QString::fromLatin1(what)).arg(QCoreApplication::applicationPid());
}

TEST(LiveSources, AProgramAppearsAndLeavesWithoutARefresh) {
    LiveList list;
    ASSERT_TRUE(waitUntil([&] { return list.answers > 0; }));
    const QString label = uniqueName("live");
    auto player = std::make_unique<OutsidePlayer>(label);
    ASSERT_TRUE(waitUntil([&] { return list.named(label) && list.named(label)->active; }))
        << "not listed while playing";
    EXPECT_EQ(list.named(label)->id, u"pid:%1"_s.arg(player->pid()));
    player.reset();
    EXPECT_TRUE(waitUntil([&] { return !list.named(label); })) << "still listed after it ended";
}

TEST(LiveSources, ADeviceAddedOrRemovedIsTold) {
    SoundServerWatch watch;
    int told = 0;
    QObject::connect(&watch, &SoundServerWatch::devicesChanged, [&] { ++told; });
    {
        ScratchSink sink(uniqueName("device"));
        ASSERT_TRUE(sink.loaded());
        ASSERT_TRUE(waitUntil([&] { return told > 0; })) << "no event for a new sink";
        told = 0;
    }
    EXPECT_TRUE(waitUntil([&] { return told > 0; })) << "no event for a removed sink";
}

TEST(CapturedProgram, TargetsOtherThanAProgramAreNotWatched) {
    CapturedProgram program;
    for (const QString& target : {u"system"_s, u"pid:"_s, u"pid:x"_s, u"pid:-4"_s})
        EXPECT_FALSE(program.watch(target, u"x"_s)) << target.toStdString();
    EXPECT_FALSE(program.isWatching());
}

// Listening can start before the program list has named the program: the name it gets later is the one
// told at the close, and the one a returning program is recognised by.
TEST(CapturedProgram, ANameListedAfterTheStartIsTheOneTold) {
    ManualScheduler time;
    CapturedProgram program;
    const Told told(program);
    const QString label = uniqueName("named-late");
    auto meeting = std::make_unique<OutsidePlayer>(label);
    ASSERT_TRUE(program.watch(u"pid:%1"_s.arg(meeting->pid()), u"The chosen program"_s));
    program.rename(label);
    meeting.reset();
    ASSERT_TRUE(waitUntil([&] { return !told.isEmpty(); }));
    EXPECT_EQ(told, QStringList{u"closed "_s + label});
    EXPECT_EQ(program.label(), label);
}

// The program quits; the same name playing again within the wait is taken back, another program or a
// silent one is not. Then it quits for good and the wait ends, in virtual time.
TEST(CapturedProgram, QuitsComesBackThenQuitsForGood) {
    ManualScheduler time;
    LiveList list;
    CapturedProgram program;
    const Told told(program);
    QObject::connect(&list.watch, &SoundServerWatch::programsChanged, &program, [&] {
        list.host.requestSources([&](const QList<CaptureSource>& sources) { program.offerSources(sources); });
    });

    const QString label = uniqueName("meeting");
    auto meeting = std::make_unique<OutsidePlayer>(label);
    ASSERT_TRUE(program.watch(u"pid:%1"_s.arg(meeting->pid()), label));
    meeting.reset();
    ASSERT_TRUE(waitUntil([&] { return !told.isEmpty(); }));
    EXPECT_EQ(told, QStringList{u"closed "_s + label});
    EXPECT_TRUE(program.isWaiting());

    OutsidePlayer other(uniqueName("other"));
    ASSERT_TRUE(waitUntil([&] { return list.named(uniqueName("other")).has_value(); }));
    time.advanceSeconds(59);
    auto back = std::make_unique<OutsidePlayer>(label);
    ASSERT_TRUE(waitUntil([&] { return told.size() == 2; })) << told.join(u", "_s).toStdString();
    EXPECT_EQ(told.last(), u"returned pid:%1"_s.arg(back->pid()));
    EXPECT_FALSE(program.isWaiting());
    time.advanceSeconds(120);
    EXPECT_EQ(told.size(), 2);

    back.reset();
    ASSERT_TRUE(waitUntil([&] { return told.size() == 3; }));
    EXPECT_EQ(told.last(), u"closed "_s + label);
    time.advanceSeconds(59.9);
    EXPECT_EQ(told.size(), 3);
    time.advanceSeconds(0.1);
    EXPECT_EQ(told.last(), u"gone "_s + label);
    EXPECT_FALSE(program.isWatching());
}

// A listing asked for before the server saw the program go still shows its stream as playing: the
// ended process is not its own return, and its end is told once.
TEST(CapturedProgram, TheEndedProcessStillListedIsNotItsReturn) {
    ManualScheduler time;
    CapturedProgram program;
    const Told told(program);
    QProcess ended;
    ended.start(u"true"_s);
    ASSERT_TRUE(ended.waitForStarted(10000));
    const QString target = u"pid:%1"_s.arg(ended.processId());
    ASSERT_TRUE(ended.waitForFinished(10000));
    ASSERT_TRUE(program.watch(target, u"paplay"_s));
    ASSERT_TRUE(waitUntil([&] { return !told.isEmpty(); }));

    program.offerSources({{target, u"paplay"_s, true}});
    QCoreApplication::processEvents();
    EXPECT_EQ(told, QStringList{u"closed paplay"_s});
    EXPECT_TRUE(program.isWaiting());
}

} // namespace

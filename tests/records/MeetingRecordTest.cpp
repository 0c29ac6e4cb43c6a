/*
 * Runs a MeetingRecord against a throwaway home folder and a hand-driven clock, then checks what
 * landed on disk: the readable text transcript, the JSON-lines record of the same name beside it,
 * and the log. A run opens with begin, takes finished turns through append, and closes with end or
 * with the next begin; heard marks when a turn started. The environment, the UI language and the
 * log belong to the whole process, so they are set up again before each test. The last two tests
 * go the other way and load records through MeetingFile, from a path or from raw bytes.
 */
#include "records/MeetingRecord.h"

#include "ManualScheduler.h"
#include "records/MeetingFile.h"
#include "records/MeetingLibrary.h"
#include "support/Localization.h"
#include "support/Log.h"
#include "support/Paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

class MeetingRecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Without a valid temporary folder the variables below would point at an empty path, so
        // the test stops here.
        ASSERT_TRUE(m_home.isValid());
        qputenv("HOME", QFile::encodeName(m_home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.path() + u"/config"_s));
        qputenv("XDG_STATE_HOME", QFile::encodeName(m_home.path() + u"/state"_s));
        // The language is process-wide and WritesHeaderAndTurnBlocks leaves it at Japanese, so it
        // must be reset or the labels in a later test would depend on test order.
        UILang::setCurrent(UILang::en);
        Log::start();
    }

    // A folder that does not exist gives an empty list, so "no file" and "no folder" look the same
    // to a caller.
    static QStringList files(const QString& pattern = u"*.txt"_s) {
        return QDir(MeetingRecord::folder()).entryList({pattern}, QDir::Files, QDir::Name);
    }
    static QString read(const QString& name) {
        QFile file(MeetingRecord::folder() + u'/' + name);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    // Flushes first, so that events logged just before the call are in the file when it is read.
    static QByteArray logText() {
        Log::flush();
        QFile file(Paths::logFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    ManualScheduler m_clock; // 2025-03-01 09:15:42 UTC
    QTemporaryDir m_home;
};

} // namespace

TEST_F(MeetingRecordTest, WritesHeaderAndTurnBlocks) {
    MeetingRecord record;
    record.begin(u"en"_s, u"ja"_s, u"Fast Live Translation"_s);
    // Separates the two times the transcript shows: the file name carries the start, 09:15:42 UTC,
    // and the turns carry 09:16:03 UTC, both converted to local time.
    m_clock.advance(21s);
    record.append(true, u"皆さん、おはようございます。"_s, u"Good morning, everyone."_s);
    record.append(false, QString(), u"Only a translation"_s);
    // Switching in the middle of the run shows that a side's label is looked up when its turn is
    // appended: the two blocks already written stay English, the third is Japanese.
    UILang::setCurrent(UILang::ja);
    record.append(false, u"src"_s, u"tgt"_s);
    record.end();

    const QString stamp = m_clock.now().toLocalTime().toString(u"HH:mm:ss"_s);
    const QString name =
        m_clock.now().addSecs(-21).toLocalTime().toString(u"yyyy-MM-dd HH-mm-ss"_s) + u" en-ja.txt"_s;
    ASSERT_EQ(files(), QStringList{name});
    const QStringList lines = read(name).split(u'\n');
    ASSERT_GE(lines.size(), 14);
    EXPECT_EQ(lines[0], u"Orvanta — English ⇄ 日本語 · Fast Live Translation"_s);
    EXPECT_TRUE(lines[1].contains(u"2025")) << lines[1].toStdString();
    EXPECT_EQ(lines[2], QString());
    EXPECT_EQ(lines.mid(3, 4), (QStringList{u'[' + stamp + u"] Them"_s, u"Good morning, everyone."_s,
                                            u"皆さん、おはようございます。"_s, QString()}));
    EXPECT_EQ(lines.mid(7, 4),
              (QStringList{u'[' + stamp + u"] Me"_s, u"Only a translation"_s, QString(), QString()}));
    EXPECT_EQ(lines[11], u'[' + stamp + u"] "_s + L(u"me"));
    EXPECT_TRUE(logText().contains("\"event\":\"record_started\",\"file\":\"" + name.toUtf8() + "\""));
}

// Transcripts are private: whatever the umask, the record and the folders made for it are the owner's alone.
TEST_F(MeetingRecordTest, RecordsAndTheirFoldersAreTheOwnersAlone) {
    const QString documents = QFileInfo(MeetingRecord::folder()).absolutePath();
    // If the documents folder existed already, the mode checked below would not be one that the
    // record gave it.
    ASSERT_FALSE(QFileInfo::exists(documents));
    // With a zero mask the system strips no permission bits, so a mode that is too wide shows up
    // as it was requested. The mask is process-wide and is put back before the checks, which may
    // leave the test early.
    const mode_t previous = ::umask(0);
    MeetingRecord record;
    record.begin(u"en"_s, u"ja"_s, u"line"_s);
    // The file is created by the first turn that has text, so this call has to happen while the
    // mask is still zero.
    record.append(true, u"source"_s, u"target"_s);
    ::umask(previous);
    ASSERT_FALSE(record.currentFilePath().isEmpty());
    const QString paths[] = {documents, MeetingRecord::folder(), record.currentFilePath()};
    const mode_t modes[] = {0700, 0700, 0600};
    for (int i = 0; i < 3; ++i) {
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(paths[i]).constData(), &info), 0) << paths[i].toStdString();
        // The 07777 mask drops the file type but keeps the setuid, setgid and sticky bits, so one
        // of those being set would fail the check too.
        EXPECT_EQ(info.st_mode & 07777, modes[i]) << paths[i].toStdString();
    }
}

TEST_F(MeetingRecordTest, NoFileWithoutATurnWithText) {
    MeetingRecord record;
    record.begin(u"zh"_s, u"en"_s, u"x"_s);
    // A turn with both texts empty is dropped and does not bring the file into being.
    record.append(true, QString(), QString());
    record.end();
    record.append(true, u"after end"_s, u"ignored"_s);
    EXPECT_TRUE(files().isEmpty());
    // The bare prefix matches both record_started and record_failed, so the run left neither in
    // the log.
    EXPECT_FALSE(logText().contains("record_"));
}

TEST_F(MeetingRecordTest, RunsInTheSameSecondKeepBothRecords) {
    MeetingRecord record;
    record.begin(u"en"_s, u"ja"_s, u"x"_s);
    record.append(true, u"first"_s, u"one"_s);
    // begin closes the open file; the next run of the same second must not empty it.
    record.begin(u"en"_s, u"ja"_s, u"x"_s);
    record.append(true, u"second"_s, u"two"_s);
    record.end();
    const QStringList names = files();
    ASSERT_EQ(names.size(), 2);
    // Neither check assumes which name sorts first: exactly one file holds the first text, and one
    // of the names carries the "(2)".
    EXPECT_TRUE(read(names[0]).contains(u"first"_s) != read(names[1]).contains(u"first"_s));
    EXPECT_TRUE(names[1].endsWith(u"en-ja (2).txt"_s) || names[0].endsWith(u"en-ja (2).txt"_s));
}

TEST_F(MeetingRecordTest, LanguageCodesCannotSteerThePath) {
    MeetingRecord record;
    // Both codes contain dots and slashes. Each is replaced as a whole by "xx" in the name, so the
    // file still turns up in the records folder.
    record.begin(u"../../evil"_s, u"ja/.."_s, u"x"_s);
    record.append(true, u"s"_s, u"t"_s);
    ASSERT_EQ(files().size(), 1);
    EXPECT_TRUE(files().first().endsWith(u" xx-xx.txt"_s));
}

TEST_F(MeetingRecordTest, UncreatableFolderFailsOnceAndTheRunGoesOn) {
    // A file where the documents folder should be makes the records folder impossible to create.
    QFile blocker(QFileInfo(MeetingRecord::folder()).absolutePath());
    // Creates only the parent, which leaves the documents path itself free to be opened as a plain
    // file.
    QDir().mkpath(QFileInfo(blocker.fileName()).absolutePath());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    MeetingRecord record;
    record.begin(u"en"_s, u"ja"_s, u"x"_s);
    record.append(true, u"a"_s, u"b"_s);
    record.append(false, u"c"_s, u"d"_s);
    // Two turns had text but only one failure is logged: after the first the run stops trying, and
    // the next begin clears that state.
    EXPECT_EQ(logText().count("record_failed"), 1);

    // The next run tries again.
    QFile::remove(blocker.fileName());
    record.begin(u"en"_s, u"ja"_s, u"x"_s);
    record.append(true, u"a"_s, u"b"_s);
    EXPECT_EQ(files().size(), 1);
}

// The record keeps what the plain text cannot: when each turn began and ended, the side, the speaker and
// the language heard; and a crash mid-write loses only the line being written.
TEST_F(MeetingRecordTest, RecordKeepsTimesSpeakersAndLanguagesAndSurvivesATornLine) {
    MeetingRecord record;
    record.begin(u"en"_s, u"ja"_s, u"Fast Live Translation"_s);
    m_clock.advance(2s);
    // Marks the start of the inbound turn at 2000 ms; the append below ends it at 2000 + 3000 +
    // 1500 = 6500 ms.
    record.heard(true);
    m_clock.advance(3s);
    record.heard(true); // later live texts of the same turn keep its start
    m_clock.advance(1500ms);
    record.append(true, u"おはよう"_s, u"Morning"_s, u"Speaker 2"_s, u"ja"_s);
    // A turn finished without a live text starts where it ends.
    m_clock.advance(1s);
    record.append(false, u"Thanks, \"all\"\nof you"_s, u"ありがとう"_s);

    const QStringList records = files(u"*.jsonl"_s);
    ASSERT_EQ(records.size(), 1);
    // Cutting off ".txt" and ".jsonl" must leave the same name, which is what ties the two files
    // of a run together.
    EXPECT_EQ(files().first().chopped(4), records.first().chopped(6));
    const QString path = MeetingRecord::folder() + u'/' + records.first();
    // Everything is on disk while the run is still open.
    QString error;
    std::optional<Meeting> meeting = MeetingFile::read(path, &error);
    ASSERT_TRUE(meeting) << error.toStdString();
    EXPECT_EQ(meeting->mine, u"en"_s);
    EXPECT_EQ(meeting->theirs, u"ja"_s);
    EXPECT_EQ(meeting->line, u"Fast Live Translation"_s);
    // The clock has moved 2 + 3 + 1.5 + 1 = 7.5 s since begin, so going back 7500 ms gives the
    // start of the run.
    EXPECT_EQ(meeting->started, m_clock.now().addMSecs(-7500));
    EXPECT_FALSE(meeting->torn);
    ASSERT_EQ(meeting->turns.size(), 2);
    const MeetingTurn& them = meeting->turns[0];
    EXPECT_TRUE(them.inbound);
    // 2000 comes from the first heard; the second, at 5000, did not move it.
    EXPECT_EQ(them.startMs, 2000);
    EXPECT_EQ(them.endMs, 6500);
    EXPECT_EQ(them.started, meeting->started.addMSecs(2000));
    EXPECT_EQ(them.ended, meeting->started.addMSecs(6500));
    EXPECT_EQ(them.speaker, u"Speaker 2"_s);
    EXPECT_EQ(them.language, u"ja"_s);
    EXPECT_EQ(them.source, u"おはよう"_s);
    EXPECT_EQ(them.target, u"Morning"_s);
    const MeetingTurn& me = meeting->turns[1];
    EXPECT_FALSE(me.inbound);
    // No heard came for this side, so start and end are both the moment of append. The mark of the
    // inbound turn does not carry over.
    EXPECT_EQ(me.startMs, 7500);
    EXPECT_EQ(me.endMs, 7500);
    // The quotes and the line feed come back unchanged, although a record is one line per turn:
    // they are escaped inside the JSON string.
    EXPECT_EQ(me.source, u"Thanks, \"all\"\nof you"_s);
    EXPECT_TRUE(me.speaker.isEmpty());
    EXPECT_TRUE(me.language.isEmpty());
    record.end();

    // A crash in the middle of a line: the turns before it stay, the cut line is left out.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::Append));
    // Ends inside a string and without a line feed, so the line cannot be parsed.
    file.write(R"({"side":"them","start_ms":9000,"end_ms":9500,"source":"cut sh)");
    file.close();
    // The references them and me point into the meeting replaced here and must not be used after
    // this line.
    meeting = MeetingFile::read(path, &error);
    ASSERT_TRUE(meeting) << error.toStdString();
    EXPECT_TRUE(meeting->torn);
    EXPECT_EQ(meeting->turns.size(), 2);

    // A line cut just before its line feed is whole and kept.
    ASSERT_TRUE(file.open(QIODevice::Append));
    // The leading line feed ends the cut line, so the new object stands on a line of its own. The
    // cut line is now in the middle of the file and is still skipped, giving 2 + 1 = 3 turns.
    file.write(
        "\n{\"side\":\"me\",\"start_ms\":9000,\"end_ms\":9500,\"source\":\"whole\",\"translation\":\"\"}");
    file.close();
    meeting = MeetingFile::read(path, &error);
    ASSERT_TRUE(meeting);
    ASSERT_EQ(meeting->turns.size(), 3);
    EXPECT_EQ(meeting->turns[2].source, u"whole"_s);
}

TEST_F(MeetingRecordTest, RecordsOfANewerVersionOrOtherFilesAreNotRead) {
    QDir().mkpath(MeetingRecord::folder());
    const std::pair<QByteArray, const char*> cases[] = {
        {R"({"format":"orvanta-meeting","version":2,"started":"2025-03-01T09:15:42.000Z"})"
         "\n",
         "newer"},
        {"{\"format\":\"something else\"}\n", "not a meeting"},
        {"", "not a meeting"},
    };
    // Each input must be refused for its own reason: a version above the known one is told apart
    // from a foreign format, and empty input counts as the latter.
    for (const auto& [bytes, why] : cases) {
        QString error;
        EXPECT_FALSE(MeetingFile::parse(bytes, &error)) << why;
        EXPECT_TRUE(error.contains(QLatin1String(why))) << error.toStdString();
    }
}

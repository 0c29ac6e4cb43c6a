/*
 * Checks how the meeting library lists, finds, renames and trashes the files in the records
 * folder. Tests fill that folder either with hold(), which records a short meeting on a manual
 * clock, or with writeOld(), which writes a file's text directly. They then act through the
 * library and look at its entries, its error texts or the folders on disk. The folders are shared
 * by the tests of the process, so SetUp() empties them before each one.
 */
#include "records/MeetingLibrary.h"

#include "ManualScheduler.h"
#include "records/MeetingRecord.h"
#include "support/Localization.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The library receives its folder path when the fixture is built, before SetUp() deletes and
// recreates that folder, so the tests need it to read the folder at the time of each call.
class MeetingLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both removals take the whole folder, wherever the paths of this process point. Leftover
        // files would add entries to list() and break the exact file lists compared below.
        QDir(MeetingRecord::folder()).removeRecursively();
        QDir(trashFiles()).removeRecursively();
        QDir().mkpath(MeetingRecord::folder());
        // The desktop's trash lives in the data folder, which a session always has.
        QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
        UILang::setCurrent(UILang::en);
    }
    static QString trashFiles() {
        // The layout of the freedesktop trash, where the deleted files themselves lie in "files".
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/Trash/files"_s;
    }
    static void writeOld(const QString& name, const QString& text) {
        QFile file(MeetingRecord::folder() + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }
    // A record as this version writes it, `minutes` after the clock's start.
    void hold(int minutes, const QString& mine, const QString& theirs) {
        // The clock keeps running across calls: hold(0) takes 9 s, so a following hold(30) begins
        // 30 minutes after that, at 09:45:51. No end() is called, yet tests rename and trash the
        // meeting afterwards, so the recording must end when the record is destroyed.
        m_clock.advance(std::chrono::minutes(minutes));
        MeetingRecord record;
        record.begin(mine, theirs, u"Fast Live Translation"_s);
        m_clock.advance(4s);
        record.append(true, u"source"_s, u"target"_s);
        m_clock.advance(5s);
        record.append(false, u"mine"_s, u"meins"_s);
    }

    ManualScheduler m_clock; // 2025-03-01 09:15:42 UTC
    MeetingLibrary m_library{MeetingRecord::folder()};
};

} // namespace

// Records from before the record format open into the same model: the side from the label in any interface
// language, a speaker after " · ", only a translation, and stamps that cross midnight.
TEST_F(MeetingLibraryTest, OldPlainTextRecordsOpen) {
    // The Japanese label is read while the interface is English, so matching only the current
    // language would miss the second turn.
    const QString me = Localization::text(u"me", UILang::ja);
    // In each block the first line after the stamp is the translation and the rest is the source,
    // so "A", "B", "C" gives target "A" and source "B\nC".
    writeOld(u"2024-12-31 23-59-30 en-ja.txt"_s, u"Orvanta — English ⇄ 日本語 · Fast Live Translation\n"
                                                 u"December 31, 2024 at 11:59:30 PM\n\n"
                                                 u"[23:59:50] Them\nGood evening.\nこんばんは。\n\n"
                                                 u"[00:00:10] "_s +
                                                     me +
                                                     u"\nOnly a translation\n\n\n"
                                                     u"[00:00:40] Them · Speaker 1\nA\nB\nC\n\n"_s);
    const QList<MeetingLibrary::Entry> entries = m_library.list();
    ASSERT_EQ(entries.size(), 1);
    const Meeting& meeting = entries[0].meeting;
    EXPECT_EQ(entries[0].name, u"2024-12-31 23-59-30 en-ja"_s);
    EXPECT_EQ(meeting.started, QDateTime(QDate(2024, 12, 31), QTime(23, 59, 30)));
    EXPECT_EQ(meeting.mine, u"en"_s);
    EXPECT_EQ(meeting.theirs, u"ja"_s);
    EXPECT_EQ(meeting.line, u"Fast Live Translation"_s);
    ASSERT_EQ(meeting.turns.size(), 3);
    EXPECT_TRUE(meeting.turns[0].inbound);
    // Old stamps give the end of a turn: 23:59:50 less the start at 23:59:30 is 20 s.
    EXPECT_EQ(meeting.turns[0].endMs, 20'000);
    EXPECT_EQ(meeting.turns[0].target, u"Good evening."_s);
    EXPECT_EQ(meeting.turns[0].source, u"こんばんは。"_s);
    EXPECT_FALSE(meeting.turns[1].inbound);
    // A clock time earlier than the one before it means the next day: 00:00:10 is 40 s after the
    // start.
    EXPECT_EQ(meeting.turns[1].endMs, 40'000);
    EXPECT_EQ(meeting.turns[1].ended.date(), QDate(2025, 1, 1));
    EXPECT_EQ(meeting.turns[1].source, QString());
    EXPECT_EQ(meeting.turns[2].speaker, u"Speaker 1"_s);
    EXPECT_EQ(meeting.turns[2].source, u"B\nC"_s);
    // The last stamp, 00:00:40, is 70 s after the start.
    EXPECT_EQ(meeting.lengthMs(), 70'000);
}

TEST_F(MeetingLibraryTest, ListsNewestFirstOneEntryPerMeeting) {
    hold(0, u"en"_s, u"ja"_s);
    hold(30, u"zh"_s, u"en"_s);
    // The second line, "when", is not a date, and the file must be listed all the same.
    writeOld(u"2020-01-01 10-00-00 en-ko.txt"_s, u"Orvanta — English ⇄ 한국어 · x\nwhen\n\n"_s);
    writeOld(u"notes.txt"_s, u"not a record\n"_s);
    const QList<MeetingLibrary::Entry> entries = m_library.list();
    // Each hold() leaves a .jsonl and a .txt file but counts once, and notes.txt is not listed:
    // two meetings and one old record.
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0].meeting.mine, u"zh"_s);
    EXPECT_TRUE(entries[0].path.endsWith(u".jsonl"_s));
    EXPECT_EQ(entries[0].meeting.turns.size(), 2);
    // The 4 s before the first turn plus the 5 s before the second.
    EXPECT_EQ(entries[0].meeting.lengthMs(), 9000);
    EXPECT_EQ(entries[1].meeting.mine, u"en"_s);
    EXPECT_EQ(entries[2].meeting.theirs, u"ko"_s);
}

TEST_F(MeetingLibraryTest, RenameMovesBothFilesAndNamesStayInTheFolder) {
    hold(0, u"en"_s, u"ja"_s);
    const QString name = m_library.list().first().name;
    QString error;
    struct Case {
        QString newName;
        bool ok;
        QString result;
    };
    // Path parts and a leading dot are dropped. Removing only the slash from "Weekly sync / 3
    // March" leaves two spaces in the result.
    const Case cases[] = {
        {u"   "_s, false, {}},
        {u"../../outside"_s, true, u"outside"_s},
        {u"Weekly sync / 3 March"_s, true, u"Weekly sync  3 March"_s},
        {u".hidden"_s, true, u"hidden"_s},
    };
    QString current = name;
    for (const Case& c : cases) {
        EXPECT_EQ(m_library.rename(current, c.newName, &error), c.ok) << c.newName.toStdString();
        if (!c.ok)
            continue;
        // Each case renames the result of the last successful one, so their order matters.
        current = c.result;
        // QDir::Files leaves out hidden files, so a name that kept its leading dot would fail here
        // too.
        EXPECT_EQ(QDir(MeetingRecord::folder()).entryList(QDir::Files),
                  (QStringList{current + u".jsonl"_s, current + u".txt"_s}));
    }
    hold(1, u"en"_s, u"ko"_s);
    // The newest meeting is listed first, so this is the one just held and not the renamed one.
    const QString other = m_library.list().first().name;
    EXPECT_FALSE(m_library.rename(other, current, &error));
    EXPECT_EQ(error, u"name taken"_s);
    // The old name is checked as well: it must not reach outside the folder.
    EXPECT_FALSE(m_library.rename(u"../x"_s, u"y"_s, &error));
}

TEST_F(MeetingLibraryTest, DeleteMovesAllOfAMeetingToTheTrash) {
    hold(0, u"en"_s, u"ja"_s);
    const QString name = m_library.list().first().name;
    QString error;
    ASSERT_TRUE(m_library.moveToTrash(name, &error)) << error.toStdString();
    EXPECT_TRUE(m_library.list().isEmpty());
    QStringList trashed = QDir(trashFiles()).entryList(QDir::Files);
    // Sorted so that the comparison does not depend on the order of the listing.
    trashed.sort();
    EXPECT_EQ(trashed, (QStringList{name + u".jsonl"_s, name + u".txt"_s}));
    // Nothing is left under this name, so a second attempt must report failure.
    EXPECT_FALSE(m_library.moveToTrash(name, &error));
}

TEST_F(MeetingLibraryTest, FindTakesANameOrAPath) {
    hold(0, u"en"_s, u"ja"_s);
    const MeetingLibrary::Entry entry = m_library.list().first();
    QString error;
    // Either suffix, or none, leads to the same meeting, as does the full path.
    for (const QString& given : {entry.name, entry.name + u".jsonl"_s, entry.name + u".txt"_s, entry.path})
        EXPECT_TRUE(m_library.find(given, &error)) << given.toStdString();
    EXPECT_FALSE(m_library.find(u"nothing"_s, &error));
    // The record is read before the transcript of the same name.
    EXPECT_TRUE(m_library.find(entry.name + u".txt"_s, &error)->path.endsWith(u".jsonl"_s));
}

// The run still writes the meeting's files: the view leaves them where they are until it ends.
TEST_F(MeetingLibraryTest, AMeetingBeingRecordedStaysInPlace) {
    // Kept alive in the test instead of using hold(), whose record is gone once it returns.
    MeetingRecord record;
    record.begin(u"en"_s, u"ja"_s, u"x"_s);
    record.append(true, u"source"_s, u"target"_s);
    const QString name = m_library.list().first().name;
    EXPECT_TRUE(m_library.isBeingRecorded(name));
    QString error;
    EXPECT_FALSE(m_library.rename(name, u"other"_s, &error));
    EXPECT_EQ(error, u"being recorded"_s);
    EXPECT_FALSE(m_library.moveToTrash(name, &error));
    EXPECT_EQ(error, u"being recorded"_s);
    // Lifts the block: the same rename that failed above must now succeed.
    record.end();
    EXPECT_FALSE(m_library.isBeingRecorded(name));
    EXPECT_TRUE(m_library.rename(name, u"other"_s, &error)) << error.toStdString();
}

#include "support/MeetingRecord.h"

#include "ManualScheduler.h"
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
        ASSERT_TRUE(m_home.isValid());
        qputenv("HOME", QFile::encodeName(m_home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.path() + u"/config"_s));
        qputenv("XDG_STATE_HOME", QFile::encodeName(m_home.path() + u"/state"_s));
        UILang::setCurrent(UILang::en);
        Log::start();
    }

    static QStringList files() { return QDir(MeetingRecord::folder()).entryList(QDir::Files, QDir::Name); }
    static QString read(const QString& name) {
        QFile file(MeetingRecord::folder() + u'/' + name);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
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
    m_clock.advance(21s);
    record.append(true, u"皆さん、おはようございます。"_s, u"Good morning, everyone."_s);
    record.append(false, QString(), u"Only a translation"_s);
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
    ASSERT_FALSE(QFileInfo::exists(documents));
    const mode_t previous = ::umask(0);
    MeetingRecord record;
    record.begin(u"en"_s, u"ja"_s, u"line"_s);
    record.append(true, u"source"_s, u"target"_s);
    ::umask(previous);
    ASSERT_FALSE(record.currentFilePath().isEmpty());
    const QString paths[] = {documents, MeetingRecord::folder(), record.currentFilePath()};
    const mode_t modes[] = {0700, 0700, 0600};
    for (int i = 0; i < 3; ++i) {
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(paths[i]).constData(), &info), 0) << paths[i].toStdString();
        EXPECT_EQ(info.st_mode & 07777, modes[i]) << paths[i].toStdString();
    }
}

TEST_F(MeetingRecordTest, NoFileWithoutATurnWithText) {
    MeetingRecord record;
    record.begin(u"zh"_s, u"en"_s, u"x"_s);
    record.append(true, QString(), QString());
    record.end();
    record.append(true, u"after end"_s, u"ignored"_s);
    EXPECT_TRUE(files().isEmpty());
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
    EXPECT_TRUE(read(names[0]).contains(u"first"_s) != read(names[1]).contains(u"first"_s));
    EXPECT_TRUE(names[1].endsWith(u"en-ja (2).txt"_s) || names[0].endsWith(u"en-ja (2).txt"_s));
}

TEST_F(MeetingRecordTest, LanguageCodesCannotSteerThePath) {
    MeetingRecord record;
    record.begin(u"../../evil"_s, u"ja/.."_s, u"x"_s);
    record.append(true, u"s"_s, u"t"_s);
    ASSERT_EQ(files().size(), 1);
    EXPECT_TRUE(files().first().endsWith(u" xx-xx.txt"_s));
}

TEST_F(MeetingRecordTest, UncreatableFolderFailsOnceAndTheRunGoesOn) {
    // A file where the documents folder should be makes the records folder impossible to create.
    QFile blocker(QFileInfo(MeetingRecord::folder()).absolutePath());
    QDir().mkpath(QFileInfo(blocker.fileName()).absolutePath());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    MeetingRecord record;
    record.begin(u"en"_s, u"ja"_s, u"x"_s);
    record.append(true, u"a"_s, u"b"_s);
    record.append(false, u"c"_s, u"d"_s);
    EXPECT_EQ(logText().count("record_failed"), 1);

    // The next run tries again.
    QFile::remove(blocker.fileName());
    record.begin(u"en"_s, u"ja"_s, u"x"_s);
    record.append(true, u"a"_s, u"b"_s);
    EXPECT_EQ(files().size(), 1);
}

/*
 * Checks the subtitle, Markdown and plain text forms of a meeting against one fixed table of
 * turns, chosen to include overlaps, empty texts, very short turns and markup. The subtitle test
 * writes rendered files to a temporary folder, reads them back with ffprobe and ffmpeg and
 * compares them with the cues built from the same turns. The other tests check sentence splitting
 * and exact text, or run the export command on a record file written first. Expected counts and
 * stamps follow from the table, so changing a turn there changes them too.
 */
#include "records/MeetingExport.h"

#include "records/ExportCommand.h"
#include "records/MeetingFile.h"
#include "records/SubtitleCues.h"
#include "support/ClockText.h"
#include "support/Localization.h"
#include "support/Paths.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Offsets count from 23:59:40, which must stay equal to the start that table() gives the meeting.
// Midnight is at 20'000 ms, so a turn ending at 31'000 ends at 00:00:11 on the next day.
MeetingTurn turn(bool inbound, qint64 startMs, qint64 endMs, const QString& source, const QString& target,
                 const QString& speaker = {}) {
    // Just before midnight, so turns cross into the next day on the wall clock.
    const QDateTime start(QDate(2024, 12, 31), QTime(23, 59, 40));
    MeetingTurn t;
    t.inbound = inbound;
    t.startMs = startMs;
    t.endMs = endMs;
    t.started = start.addMSecs(startMs);
    t.ended = start.addMSecs(endMs);
    t.source = source;
    t.target = target;
    t.speaker = speaker;
    return t;
}

// Tests pick turns by position, turns[0] for its stamp and turns[2] for the long one, so inserting
// a turn before them breaks those checks.
Meeting table() {
    Meeting meeting;
    meeting.started = QDateTime(QDate(2024, 12, 31), QTime(23, 59, 40));
    meeting.mine = u"en"_s;
    meeting.theirs = u"ja"_s;
    meeting.line = u"Fast Live Translation"_s;
    meeting.turns = {
        // Both sides at once: their cues must not overlap.
        turn(true, 0, 4000, u"皆さん、こんにちは。"_s, u"Hello, everyone."_s, u"Speaker 1"_s),
        turn(false, 2000, 5000, u"Hi!"_s, u"こんにちは！"_s),
        // A long turn, across midnight on the wall clock, split at its sentence ends.
        turn(
            true, 10'000, 31'000,
            u"一つ目。二つ目の話です。三つ目はもっと長い話になります。四つ目で終わり。"_s,
            u"First point. The second point is about the budget for 3.5 months. The third one is the longest "
            u"of them all, about the schedule. Fourth and last!"_s),
        // Nothing to show, and a turn with only a translation.
        turn(false, 32'000, 33'000, QString(), QString()),
        turn(true, 33'000, 33'500, QString(), u"Only a translation"_s),
        // Right to left, and a short one that is shown for a second anyway.
        turn(true, 34'000, 36'000, u"مرحبا بكم في الاجتماع."_s, u"Welcome to the meeting."_s),
        turn(false, 36'000, 36'200, u"はい。"_s, u"Yes."_s),
        // No duration at all, with markup-like text.
        turn(true, 40'000, 40'000, u"a --> b <i>not</i> & c"_s, u"x --> y <b>z</b> & w"_s),
    };
    return meeting;
}

struct Probed {
    double start;
    double duration;
};

// The cues as a real subtitle reader sees them.
QList<Probed> probe(const QString& path) {
    QProcess ffprobe;
    ffprobe.start(u"ffprobe"_s, {u"-v"_s, u"error"_s, u"-show_packets"_s, u"-show_entries"_s,
                                 u"packet=pts_time,duration_time"_s, u"-of"_s, u"json"_s, path});
    // EXPECT is used because gtest's ASSERT macros need a function that returns void. When ffprobe
    // gives no output the list stays empty, and the caller's size check stops the test.
    EXPECT_TRUE(ffprobe.waitForFinished(30'000));
    EXPECT_EQ(ffprobe.exitCode(), 0) << ffprobe.readAllStandardError().toStdString();
    QList<Probed> cues;
    for (const QJsonValue packet :
         QJsonDocument::fromJson(ffprobe.readAllStandardOutput())[u"packets"_s].toArray())
        cues.append(
            {packet[u"pts_time"_s].toString().toDouble(), packet[u"duration_time"_s].toString().toDouble()});
    return cues;
}

// The texts as ffmpeg decodes them, written back as SRT.
QString decoded(const QString& path) {
    QProcess ffmpeg;
    // The final dash sends the result to standard output, which has no file suffix to choose a
    // format by, so "-f srt" has to name it.
    ffmpeg.start(u"ffmpeg"_s, {u"-v"_s, u"error"_s, u"-i"_s, path, u"-f"_s, u"srt"_s, u"-"_s});
    EXPECT_TRUE(ffmpeg.waitForFinished(30'000));
    EXPECT_EQ(ffmpeg.exitCode(), 0) << ffmpeg.readAllStandardError().toStdString();
    return QString::fromUtf8(ffmpeg.readAllStandardOutput());
}

class MeetingExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The expected labels, such as "Them" and "English", are those of the English interface.
        UILang::setCurrent(UILang::en);
        ASSERT_TRUE(m_dir.isValid());
    }
    // gtest builds a new fixture for each test, so no test sees another's files; the folder is
    // deleted with the fixture.
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(MeetingExportTest, SubtitleCuesAreValidForPlayers) {
    if (QStandardPaths::findExecutable(u"ffprobe"_s).isEmpty())
        GTEST_SKIP() << "ffprobe (package ffmpeg) is not installed";
    const Meeting meeting = table();
    for (const MeetingExport::Format format : {MeetingExport::Format::srt, MeetingExport::Format::vtt}) {
        for (const bool source : {false, true}) {
            // Names the format and track in failures of this pass, including those reported inside
            // probe() and decoded().
            SCOPED_TRACE(u"%1 %2"_s.arg(MeetingExport::extension(format), source ? u"source" : u"translation")
                             .toStdString());
            const QList<SubtitleCues::Cue> cues = SubtitleCues::build(meeting.turns, source);
            const QList<MeetingExport::File> files = MeetingExport::render(
                meeting, format, source ? MeetingExport::Track::source : MeetingExport::Track::translation);
            ASSERT_EQ(files.size(), 1);
            const QString path = m_dir.filePath(u"cues."_s + MeetingExport::extension(format));
            QFile file(path);
            // Both tracks of a format use the same path, so the second pass must replace the first
            // one's content.
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(files.first().bytes);
            // Flushes the buffered bytes; ffprobe opens the file by path and could otherwise find
            // it incomplete.
            file.close();

            const QList<Probed> read = probe(path);
            // Fatal, because the loop below uses one index for both lists. Six turns have source
            // text and seven a translation, so the minimums of 8 and 9 are met when the long turn
            // gives three cues and the others one each.
            ASSERT_EQ(read.size(), cues.size());
            // Two cues for the long turn at least, none for empty texts.
            EXPECT_GE(cues.size(), source ? 8 : 9);
            double previousEnd = 0;
            for (qsizetype i = 0; i < read.size(); ++i) {
                // Subtitle files hold whole milliseconds, so 1.5 ms leaves room for rounding only.
                EXPECT_NEAR(read[i].start, cues[i].startMs / 1000.0, 0.0015) << i;
                // The first two turns overlap from 2000 to 4000 ms, so their cues cannot both keep
                // the full span of their turn.
                EXPECT_GE(read[i].start + 0.0005, previousEnd) << "overlap at " << i;
                // The turns lasting 200 ms and 0 ms must still be shown for a second.
                EXPECT_GE(read[i].duration, 0.9995) << i;
                // With at most 7 s per cue, the turn of 21 s cannot stay in one piece.
                EXPECT_LE(read[i].duration, 7.0005) << i;
                previousEnd = read[i].start + read[i].duration;
            }
            const QString texts = decoded(path);
            for (const SubtitleCues::Cue& cue : cues) {
                // A decoder may take tags as styling, so the cue with markup is left out here;
                // MarkupInWordsStaysText checks its escaped WebVTT form.
                if (!cue.text.contains(u'<')) {
                    EXPECT_TRUE(texts.contains(cue.text)) << cue.text.toStdString();
                }
            }
        }
    }
}

// Uses the turn from 10'000 to 31'000 ms. In the mixed-language sample a closing bracket stays
// with the sentence it ends, and the space between sentences is dropped.
TEST_F(MeetingExportTest, LongTurnsSplitAtSentenceEnds) {
    const QList<SubtitleCues::Cue> cues = SubtitleCues::build({table().turns[2]}, false);
    ASSERT_GE(cues.size(), 3);
    for (const SubtitleCues::Cue& cue : cues)
        EXPECT_TRUE(cue.text.endsWith(u'.') || cue.text.endsWith(u'!')) << cue.text.toStdString();
    // "3.5" is not a sentence end.
    EXPECT_EQ(SubtitleCues::sentences(u"About 3.5 months. Then 「終わり。」次。"_s),
              (QStringList{u"About 3.5 months."_s, u"Then 「終わり。」"_s, u"次。"_s}));
    EXPECT_EQ(cues.first().startMs, 10'000);
    EXPECT_LE(cues.last().endMs, 31'000);
}

TEST_F(MeetingExportTest, MarkupInWordsStaysText) {
    const Meeting meeting = table();
    const QString vtt = QString::fromUtf8(
        MeetingExport::render(meeting, MeetingExport::Format::vtt, MeetingExport::Track::translation)[0]
            .bytes);
    EXPECT_TRUE(vtt.startsWith(u"WEBVTT\n\n"_s));
    // WebVTT does not allow "-->" inside cue text, as it marks a timing line, so it becomes an
    // arrow; the other special characters become entities.
    EXPECT_TRUE(vtt.contains(u"x → y &lt;b&gt;z&lt;/b&gt; &amp; w"_s)) << vtt.toStdString();
    const QString md = QString::fromUtf8(
        MeetingExport::render(meeting, MeetingExport::Format::md, MeetingExport::Track::both)[0].bytes);
    // The turn's time of day as the window shows it (the locale's style).
    EXPECT_TRUE(
        md.contains(u"**00:00:00** Them · Speaker 1 ("_s + ClockText::of(meeting.turns[0].started) + u')'))
        << md.toStdString();
    EXPECT_TRUE(md.contains(u"x --\\> y \\<b\\>z\\</b\\> & w"_s));
    EXPECT_TRUE(md.contains(u"> 皆さん、こんにちは。"_s));
    const QString txt = QString::fromUtf8(
        MeetingExport::render(meeting, MeetingExport::Format::txt, MeetingExport::Track::both)[0].bytes);
    EXPECT_TRUE(txt.startsWith(u"Orvanta — English ⇄ 日本語 · Fast Live Translation\n"_s));
    // The stamp is the turn's end on the wall clock: 23:59:40 plus 4000 ms. The Markdown heading
    // above starts with the offset of the turn's start instead. The translation comes before the
    // source.
    EXPECT_TRUE(txt.contains(u"[23:59:44] Them · Speaker 1\nHello, everyone.\n皆さん、こんにちは。\n\n"_s));
    EXPECT_TRUE(txt.contains(u"[00:00:11] Them\n"_s));
}

TEST_F(MeetingExportTest, CommandLineWritesOneFileOrTwoTracks) {
    QDir().mkpath(Paths::recordsFolder());
    QFile record(Paths::recordsFolder() + u"/2024-12-31 23-59-40 en-ja.jsonl"_s);
    ASSERT_TRUE(record.open(QIODevice::WriteOnly));
    const Meeting meeting = table();
    // The header goes first, followed by one call per turn in meeting order.
    record.write(MeetingFile::headerLine(meeting));
    for (const MeetingTurn& t : meeting.turns)
        record.write(MeetingFile::turnLine(t));
    record.close();

    const QString out = m_dir.filePath(u"talk.srt"_s);
    // The command expects the program name as its first argument, as in a real argument list.
    auto run = [](QStringList arguments) {
        arguments.prepend(u"Orvanta"_s);
        return ExportCommand::run(arguments);
    };
    EXPECT_EQ(run({u"--export"_s, u"2024-12-31 23-59-40 en-ja"_s, u"--format"_s, u"srt"_s, u"--track"_s,
                   u"both"_s, u"--output"_s, out}),
              0);
    // With two tracks the track name goes in before the suffix: talk.srt becomes
    // talk.translation.srt and talk.source.srt.
    QFile translation(m_dir.filePath(u"talk.translation.srt"_s));
    QFile source(m_dir.filePath(u"talk.source.srt"_s));
    ASSERT_TRUE(translation.open(QIODevice::ReadOnly));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    // Tracks follow a turn's source and target, not its language: "Hello, everyone." is the target
    // of an inbound turn, "Hi!" the source of an outbound one.
    EXPECT_TRUE(translation.readAll().contains("Hello, everyone."));
    EXPECT_TRUE(source.readAll().contains("Hi!"));

    struct Case {
        QStringList arguments;
        int status;
    };
    // Status 2 stands for arguments that cannot be used, such as an unknown or absent format.
    // Status 1 means the arguments are valid but the work fails: no such meeting, or an output
    // folder that does not exist.
    const Case cases[] = {
        {{u"--export"_s, u"nothing"_s, u"--format"_s, u"md"_s}, 1},
        {{u"--export"_s, u"2024-12-31 23-59-40 en-ja"_s, u"--format"_s, u"doc"_s}, 2},
        {{u"--export"_s, u"2024-12-31 23-59-40 en-ja"_s, u"--format"_s, u"vtt"_s, u"--track"_s, u"x"_s}, 2},
        // Two tracks cannot share standard output.
        {{u"--export"_s, u"2024-12-31 23-59-40 en-ja"_s, u"--format"_s, u"vtt"_s, u"--track"_s, u"both"_s},
         2},
        {{u"--export"_s, u"2024-12-31 23-59-40 en-ja"_s}, 2},
        {{u"--export"_s, u"2024-12-31 23-59-40 en-ja"_s, u"--format"_s, u"md"_s, u"--output"_s,
          m_dir.filePath(u"no/such/folder.md"_s)},
         1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(run(c.arguments), c.status) << c.arguments.join(u' ').toStdString();
}

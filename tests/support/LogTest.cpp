#include "support/Log.h"

#include "BuildConfig.h"
#include "support/Paths.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

QList<QByteArray> logLines() {
    Log::flush();
    QFile file(Paths::logFile());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> lines = file.readAll().split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void writeFileOfSize(const QString& path, qint64 size) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(size, 'x'));
}

const QString kTs = u"2025-03-01T09:15:42Z"_s;

// Each test gets its own log folder, so tests also pass when run in one process.
class LogFile : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_state.isValid());
        qputenv("XDG_STATE_HOME", QFile::encodeName(m_state.path()));
    }

private:
    QTemporaryDir m_state;
};

} // namespace

TEST(LogFormat, LinesFollowTheFixedLayout) {
    struct Case {
        const char* name;
        QString event;
        QVariantMap fields;
        QByteArray expected;
    };
    const QList<Case> cases = {
        {"no fields", u"agent_started"_s, {}, R"({"ts":"2025-03-01T09:15:42Z","event":"agent_started"})"},
        {"documented example",
         u"ws_open"_s,
         {{u"direction"_s, u"inbound"_s}, {u"engine"_s, u"gemini"_s}},
         R"({"ts":"2025-03-01T09:15:42Z","event":"ws_open","direction":"inbound","engine":"gemini"})"},
        {"keys sorted, upper case first",
         u"e"_s,
         {{u"b"_s, u"2"_s}, {u"a"_s, u"1"_s}, {u"C"_s, u"0"_s}},
         R"({"ts":"2025-03-01T09:15:42Z","event":"e","C":"0","a":"1","b":"2"})"},
        {"values of every kind as strings",
         u"e"_s,
         {{u"i"_s, 7}, {u"t"_s, true}, {u"h"_s, 0.5}, {u"w"_s, 12.0}, {u"n"_s, qint64(-3)}},
         R"({"ts":"2025-03-01T09:15:42Z","event":"e","h":"0.5","i":"7","n":"-3","t":"true","w":"12.0"})"},
        {"backslash, quote and line feed",
         u"e"_s,
         {{u"v"_s, u"a\\b\"c\nd"_s}},
         R"({"ts":"2025-03-01T09:15:42Z","event":"e","v":"a\\b\"c d"})"},
        {"other control characters escaped",
         u"e"_s,
         {{u"v"_s, u"a\rb\tc\u0001d\u007f\u0085\u2028"_s}},
         R"({"ts":"2025-03-01T09:15:42Z","event":"e","v":"a\u000db\u0009c\u0001d\u007f\u0085\u2028"})"},
        {"non-ASCII text kept",
         u"e"_s,
         {{u"v"_s, u"中文 ✓"_s}},
         QByteArray(R"({"ts":"2025-03-01T09:15:42Z","event":"e","v":")") + "中文 ✓" + R"("})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray line = Log::formatLine(kTs, c.event, c.fields);
        EXPECT_EQ(line, c.expected + '\n');
        QJsonParseError error{};
        QJsonDocument::fromJson(line, &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError);
    }
}

TEST(LogFormat, EveryControlCharacterKeepsTheLineValidJson) {
    QString all;
    for (char16_t c = 0; c < 0x100; ++c)
        all += QChar(c);
    all += QChar(0x2028);
    all += QChar(0x2029);
    const QByteArray line = Log::formatLine(kTs, u"e", {{u"v"_s, all}});
    EXPECT_EQ(line.count('\n'), 1);
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    QString expected = all;
    expected.replace(u'\n', u' ');
    EXPECT_EQ(document.object().value(u"v").toString(), expected);
}

TEST_F(LogFile, StartWritesAgentStartedWithTheVersion) {
    Log::start();
    const auto lines = logLines();
    ASSERT_EQ(lines.size(), 1);
    const QJsonObject first = QJsonDocument::fromJson(lines[0]).object();
    EXPECT_EQ(first.value(u"event").toString(), u"agent_started"_s);
    EXPECT_EQ(first.value(u"version").toString(), QString::fromUtf8(ORVANTA_VERSION));
    EXPECT_TRUE(QDateTime::fromString(first.value(u"ts").toString(), Qt::ISODate).isValid());
    EXPECT_TRUE(lines[0].startsWith(R"({"ts":")"));
}

// The log names account events and meetings: whatever the umask, it is the owner's alone.
TEST_F(LogFile, FileAndTheFoldersMadeForItAreTheOwnersAlone) {
    const QString state = qEnvironmentVariable("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", QFile::encodeName(state + u"/made/state"_s));
    const mode_t previous = ::umask(0);
    Log::start();
    Log::flush();
    ::umask(previous);
    struct Expected {
        QString path;
        mode_t mode;
    };
    const Expected entries[] = {{state + u"/made"_s, 0700},
                                {state + u"/made/state"_s, 0700},
                                {Paths::logFolder(), 0700},
                                {Paths::logFile(), 0600}};
    for (const Expected& entry : entries) {
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(entry.path).constData(), &info), 0) << entry.path.toStdString();
        EXPECT_EQ(info.st_mode & 07777, entry.mode) << entry.path.toStdString();
    }
}

TEST_F(LogFile, LinesBeforeStartAreDropped) {
    Log::write(u"too_early");
    Log::start();
    Log::write(u"after_start");
    const auto lines = logLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].contains(R"("event":"after_start")"));
}

TEST_F(LogFile, SizeLimitIsAppliedOnlyAboveFiveMebibytes) {
    for (const qint64 size : {Log::kMaxBytesAtStart, Log::kMaxBytesAtStart + 1}) {
        SCOPED_TRACE(size);
        writeFileOfSize(Paths::logFile(), size);
        Log::start();
        Log::flush();
        const qint64 after = QFileInfo(Paths::logFile()).size();
        if (size == Log::kMaxBytesAtStart)
            EXPECT_GT(after, size); // kept and appended to
        else
            EXPECT_LT(after, 200); // discarded; only the new agent_started line
    }
}

TEST_F(LogFile, FolderReplacedByAFileLeavesTheApplicationRunning) {
    // A plain file where the log folder should be makes every open fail, for root too.
    QDir().mkpath(QFileInfo(Paths::logFolder()).absolutePath());
    QFile blocker(Paths::logFolder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Log::start();
    Log::write(u"ignored", {{u"k"_s, 1}});
    Log::flush();
    EXPECT_TRUE(QFileInfo(Paths::logFolder()).isFile());
}

TEST_F(LogFile, ConcurrentWritersNeverInterleave) {
    Log::start();
    constexpr int kThreads = 4;
    constexpr int kLinesEach = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < kLinesEach; ++i)
                Log::write(u"tick", {{u"thread"_s, t}, {u"i"_s, i}, {u"pad"_s, QString(100, u'p')}});
        });
    }
    for (auto& thread : threads)
        thread.join();
    const auto lines = logLines();
    ASSERT_EQ(lines.size(), 1 + kThreads * kLinesEach);
    std::vector<int> nextPerThread(kThreads, 0);
    for (qsizetype n = 1; n < lines.size(); ++n) {
        const QJsonObject line = QJsonDocument::fromJson(lines[n]).object();
        ASSERT_FALSE(line.isEmpty()) << lines[n].constData();
        const int thread = line.value(u"thread").toString().toInt();
        // Lines of one thread keep the order of its calls.
        EXPECT_EQ(line.value(u"i").toString().toInt(), nextPerThread[thread]++);
    }
}

#include "support/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <ManualScheduler.h>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(Settings, TypedReadsTreatOtherKindsAsAbsent) {
    Settings::set(u"s"_s, u"text"_s);
    Settings::set(u"i"_s, 12);
    Settings::set(u"d"_s, 0.25);
    Settings::set(u"w"_s, 12.0);
    Settings::set(u"b"_s, true);
    Settings::set(u"l"_s, QVariantList{3, 0.5});
    Settings::set(u"m"_s, QVariantList{3, u"4"_s});

    EXPECT_EQ(Settings::string(u"s"_s), u"text"_s);
    EXPECT_FALSE(Settings::string(u"i"_s));
    EXPECT_EQ(Settings::integer(u"i"_s), 12);
    EXPECT_EQ(Settings::integer(u"w"_s), 12);
    EXPECT_FALSE(Settings::integer(u"d"_s));
    EXPECT_FALSE(Settings::integer(u"s"_s));
    EXPECT_EQ(Settings::number(u"d"_s), 0.25);
    EXPECT_EQ(Settings::boolean(u"b"_s), true);
    EXPECT_FALSE(Settings::boolean(u"i"_s));
    EXPECT_FALSE(Settings::boolean(u"s"_s));
    EXPECT_FALSE(Settings::string(u"missing"_s));
    EXPECT_EQ(Settings::numbers(u"l"_s), (QList<double>{3, 0.5}));
    EXPECT_FALSE(Settings::numbers(u"m"_s));
    EXPECT_FALSE(Settings::numbers(u"i"_s));
}

TEST(Settings, ValuesKeepTheirKindInTheFile) {
    Settings::set(u"volume"_s, 0.5);
    Settings::set(u"duplex"_s, false);
    Settings::flush();
    QFile file(Settings::fileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("\"volume\": 0.5")) << text.constData();
    EXPECT_TRUE(text.contains("\"duplex\": false")) << text.constData();
}

TEST(Settings, RemoveMakesAKeyAbsent) {
    Settings::set(u"k"_s, u"v"_s);
    EXPECT_TRUE(Settings::contains(u"k"_s));
    Settings::remove(u"k"_s);
    EXPECT_FALSE(Settings::contains(u"k"_s));
}

TEST(Settings, ADamagedFileReadsAsEmpty) {
    const QString path = Settings::fileName();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{ not json");
    file.close();
    EXPECT_FALSE(Settings::string(u"anything"_s));
    Settings::set(u"after"_s, 1);
    EXPECT_EQ(Settings::integer(u"after"_s), 1);
}

namespace {

QByteArray fileText() {
    QFile file(Settings::fileName());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(Settings, AssignmentsReadBackAtOnceAndReachTheFileTogetherAfterTheDelay) {
    ManualScheduler scheduler;
    Settings::set(u"gone"_s, u"soon"_s);
    Settings::flush();
    // A dragged slider: many assignments, one write.
    for (const double volume : {0.25, 0.5, 0.75})
        Settings::set(u"slider"_s, volume);
    Settings::remove(u"gone"_s);
    EXPECT_EQ(Settings::value(u"slider"_s), 0.75);
    EXPECT_FALSE(Settings::contains(u"gone"_s));
    // Nothing reached the file yet: the three assignments wait for one write.
    EXPECT_FALSE(fileText().contains("slider"));
    EXPECT_TRUE(fileText().contains("gone"));

    scheduler.advance(std::chrono::milliseconds(Settings::kFlushDelayMs - 1));
    EXPECT_FALSE(fileText().contains("slider"));
    scheduler.advance(std::chrono::milliseconds(1));
    const QByteArray text = fileText();
    EXPECT_TRUE(text.contains("\"slider\": 0.75")) << text.constData();
    EXPECT_FALSE(text.contains("gone")) << text.constData();
    EXPECT_EQ(scheduler.pendingCount(), 0);
}

TEST(Settings, AssigningTheStoredValueWritesNothing) {
    ManualScheduler scheduler;
    Settings::set(u"same"_s, u"value"_s);
    Settings::remove(u"absent"_s);
    Settings::flush();
    scheduler.advance(std::chrono::milliseconds(Settings::kFlushDelayMs));
    ASSERT_EQ(scheduler.pendingCount(), 0);

    Settings::set(u"same"_s, u"value"_s);
    Settings::remove(u"absent"_s);
    EXPECT_EQ(scheduler.pendingCount(), 0);
    // The same number as another kind is a change: the file keeps each value's kind.
    Settings::set(u"same"_s, 1);
    EXPECT_EQ(scheduler.pendingCount(), 1);
}

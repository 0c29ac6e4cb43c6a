#include "support/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(Settings, TypedReadsTreatOtherKindsAsAbsent) {
    Settings::set(u"s"_s, u"text"_s);
    Settings::set(u"i"_s, 12);
    Settings::set(u"d"_s, 0.25);
    Settings::set(u"w"_s, 12.0);
    Settings::set(u"b"_s, true);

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
}

TEST(Settings, ValuesKeepTheirKindInTheFile) {
    Settings::set(u"volume"_s, 0.5);
    Settings::set(u"duplex"_s, false);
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

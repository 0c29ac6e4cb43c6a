#include "support/LoginItem.h"

#include "support/Localization.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

TEST(LoginItemTest, WritesAndRemovesTheAutostartEntry) {
    EXPECT_FALSE(LoginItem::isEnabled());
    QString error;
    ASSERT_TRUE(LoginItem::setEnabled(true, &error)) << error.toStdString();
    EXPECT_TRUE(LoginItem::isEnabled());
    QFile entry(LoginItem::entryPath());
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QByteArray text = entry.readAll();
    EXPECT_TRUE(text.startsWith("[Desktop Entry]\n"));
    EXPECT_TRUE(text.contains("\nExec=\""));
    entry.close();
    ASSERT_TRUE(LoginItem::setEnabled(false, &error));
    EXPECT_FALSE(LoginItem::isEnabled());
    EXPECT_FALSE(QFile::exists(LoginItem::entryPath()));
}

// A failed write is said in a sentence of ours, without the file system's words.
TEST(LoginItemTest, AnEntryThatCannotBeWrittenIsSaidWithoutTheSystemsWords) {
    // A folder in the entry's place cannot be replaced by a file, even by root.
    ASSERT_TRUE(QDir().mkpath(LoginItem::entryPath()));
    QString error;
    EXPECT_FALSE(LoginItem::setEnabled(true, &error));
    EXPECT_EQ(error, L(u"login_item_create_failed", LoginItem::entryPath()));
    EXPECT_TRUE(QDir().rmdir(LoginItem::entryPath()));
}

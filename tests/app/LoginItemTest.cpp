/*
 * Switches the login entry on and then off, checking after each step that the reported state and
 * the file on disk agree; it needs a start without an entry.
 */
#include "main/LoginItem.h"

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

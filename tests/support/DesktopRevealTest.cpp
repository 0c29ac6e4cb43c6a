#include "support/DesktopReveal.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Nothing to open the folder with is handed back to the caller with the folder, so the window can give the
// user its path: no xdg-open at all, or one that finds no program for folders (its exit status).
TEST(DesktopRevealTest, AFolderNothingOpenedIsHandedBackWithItsPath) {
    const QByteArray savedPath = qgetenv("PATH");
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    const QString folder = bin.path() + u"/My records"_s;
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString asked = bin.path() + u"/asked"_s;
    const struct {
        const char* name;
        const char* script;
    } cases[] = {
        {"no xdg-open", nullptr},
        {"no program for folders", "#!/bin/sh\nprintf '%s' \"$1\" > \"$ASKED\"\nexit 3\n"},
    };
    qputenv("ASKED", asked.toLocal8Bit());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(bin.path() + u"/xdg-open"_s);
        if (c.script) {
            QFile script(bin.path() + u"/xdg-open"_s);
            ASSERT_TRUE(script.open(QIODevice::WriteOnly));
            script.write(c.script);
            script.close();
            script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        qputenv("PATH", (bin.path() + u":/bin"_s).toLocal8Bit());
        QString handedBack;
        QEventLoop loop;
        QTimer guard;
        QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
        guard.start(20000);
        DesktopReveal::openFolder(folder, [&](const QString& path) {
            handedBack = path;
            loop.quit();
        });
        if (handedBack.isEmpty())
            loop.exec();
        EXPECT_EQ(handedBack, folder);
        if (c.script) {
            QFile file(asked);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(QString::fromUtf8(file.readAll()), QUrl::fromLocalFile(folder).toString());
        }
    }
    qputenv("PATH", savedPath);
    qunsetenv("ASKED");
}

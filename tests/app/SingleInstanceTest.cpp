#include "main/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUuid>

#include <cstring>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QString uniqueKey() {
    return u"orvanta-test-"_s + QUuid::createUuid().toString(QUuid::Id128).left(12);
}

} // namespace

TEST(SingleInstance, ALiveInstanceKeepsItsNameAndIsAskedToComeForward) {
    const QString key = uniqueKey();
    SingleInstance first(key);
    ASSERT_TRUE(first.listen());
    QSignalSpy activations(&first, &SingleInstance::activationRequested);

    SingleInstance second(key);
    EXPECT_FALSE(second.listen());
    EXPECT_TRUE(second.notifyRunningInstance());
    EXPECT_TRUE(activations.wait(5000));

    // The first instance still answers a third start.
    SingleInstance third(key);
    EXPECT_TRUE(third.notifyRunningInstance());
}

TEST(SingleInstance, ASocketLeftByACrashedInstanceIsReplaced) {
    const QString key = uniqueKey();
    SingleInstance instance(key);
    const QString path =
        instance.name().startsWith(u'/') ? instance.name() : QDir::tempPath() + u'/' + instance.name();
    // A bound socket file whose process is gone: nobody listens on it any more.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(path);
    ASSERT_LT(encoded.size(), qsizetype(sizeof(address.sun_path)));
    std::memcpy(address.sun_path, encoded.constData(), size_t(encoded.size()));
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd);
    ASSERT_TRUE(QFile::exists(path));

    EXPECT_FALSE(instance.notifyRunningInstance());
    EXPECT_TRUE(instance.listen());
    SingleInstance later(key);
    EXPECT_TRUE(later.notifyRunningInstance());
}

// Without a usable runtime folder (here one another user made first) the name is in a private folder of the
// user's cache, never in the shared temporary folder.
TEST(SingleInstance, TheNameIsNeverInASharedFolder) {
    QTemporaryDir shared;
    QTemporaryDir home;
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray temp = qgetenv("TMPDIR");
    const QByteArray cache = qgetenv("XDG_CACHE_HOME");
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", QFile::encodeName(shared.path()));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home.path()));
    const QString taken = shared.path() + u"/runtime-"_s + qEnvironmentVariable("USER", u"root"_s);
    ASSERT_TRUE(QDir().mkpath(taken));
    ASSERT_EQ(::chown(QFile::encodeName(taken).constData(), 65534, 65534), 0);

    SingleInstance instance(uniqueKey());
    EXPECT_TRUE(instance.name().startsWith(home.path() + u"/orvanta/"_s)) << instance.name().toStdString();
    EXPECT_EQ(QFileInfo(home.path() + u"/orvanta"_s).permissions() &
                  (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::Permissions());
    EXPECT_TRUE(instance.listen());

    qputenv("XDG_RUNTIME_DIR", runtime);
    qputenv("TMPDIR", temp);
    qputenv("XDG_CACHE_HOME", cache);
    if (runtime.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
    if (temp.isNull())
        qunsetenv("TMPDIR");
    if (cache.isNull())
        qunsetenv("XDG_CACHE_HOME");
}

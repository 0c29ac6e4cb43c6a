#include "DevServerProcess.h"
#include "EventLoopWait.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QList<QJsonObject> events(const QString& path) {
    QFile file(path);
    QList<QJsonObject> read;
    if (!file.open(QIODevice::ReadOnly))
        return read;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (!line.isEmpty())
            read.append(QJsonDocument::fromJson(line).object());
    }
    return read;
}

bool hasEvent(const QList<QJsonObject>& lines, const QString& name) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const QJsonObject& line) { return line[u"event"_s].toString() == name; });
}

// The real application launched without any session bus and with a saved usage queue: what it finds
// while reading the keyring and the queue at launch is in its log, behind "agent_started", and the
// saved queue is left for a later launch.
TEST(LaunchLog, KeyringTroubleAtLaunchReachesTheLog) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString root = home.path();
    const QString outbox = root + u"/data/Orvanta/usage-outbox.json"_s;
    ASSERT_TRUE(QDir().mkpath(QFileInfo(outbox).absolutePath()));
    const QByteArray saved = "OVQ1" + QByteArray(64, '\x5a');
    QFile file(outbox);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(saved);
    file.close();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"HOME"_s, root);
    environment.insert(u"XDG_CONFIG_HOME"_s, root + u"/config"_s);
    environment.insert(u"XDG_STATE_HOME"_s, root + u"/state"_s);
    environment.insert(u"XDG_DATA_HOME"_s, root + u"/data"_s);
    environment.insert(u"XDG_CACHE_HOME"_s, root + u"/cache"_s);
    // Its own single-instance socket, its own sound server (none) and no session bus at all.
    environment.insert(u"TMPDIR"_s, root);
    environment.insert(u"PULSE_SERVER"_s, u"unix:"_s + root + u"/no-sound-server"_s);
    environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, u"unix:path="_s + root + u"/no-bus"_s);
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    environment.insert(u"ASAN_OPTIONS"_s, u"detect_leaks=0"_s);
    QProcess app;
    app.setProcessEnvironment(environment);
    app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    app.start(TestEnvironment::binaryFolder() + u"/Orvanta"_s, {u"--backend-url"_s, u"http://127.0.0.1:9"_s});
    ASSERT_TRUE(app.waitForStarted(10000)) << app.errorString().toStdString();

    const QString log = root + u"/state/Orvanta/agent.log"_s;
    const bool logged = waitUntil([&] { return hasEvent(events(log), u"heartbeat_queue_locked"_s); });
    app.terminate();
    app.waitForFinished(30000);
    ASSERT_TRUE(logged) << "the launch never logged the locked queue";

    const QList<QJsonObject> lines = events(log);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first()[u"event"_s].toString(), u"agent_started"_s);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const QJsonObject& line) { return line[u"event"_s] == u"agent_started"_s; }),
              1);
    EXPECT_TRUE(hasEvent(lines, u"keyring_unavailable"_s));
    QFile kept(outbox);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), saved);
}

} // namespace

// The level at which the user still hears the captured program, applied to its playback on a real sound
// server and given back untouched when the capture ends.
#include "CaptureTestKit.h"
#include "ManualScheduler.h"
#include "audio/CaptureHost.h"
#include "audio/CaptureHostFeed.h"

#include <QCoreApplication>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace CaptureTestKit;

namespace {

struct Stream {
    QString sink;
    int percent = -1;
};

// The player's stream, and the loopback that plays it on at the user's level (absent: sink empty).
std::pair<Stream, Stream> streams(qint64 playerPid, qint64 hostPid) {
    QMap<qint64, QString> sinks;
    for (const QJsonValue& sink : pactlList(u"sinks"_s))
        sinks[sink[u"index"_s].toInteger()] = sink[u"name"_s].toString();
    std::pair<Stream, Stream> found;
    for (const QJsonValue& input : pactlList(u"sink-inputs"_s)) {
        const QJsonObject properties = input[u"properties"_s].toObject();
        const QJsonObject volume = input[u"volume"_s].toObject();
        const int percent =
            volume.isEmpty()
                ? -1
                : volume.begin()->toObject().value(u"value_percent"_s).toString().chopped(1).toInt();
        const Stream stream{sinks.value(input[u"sink"_s].toInteger()), percent};
        if (properties.value(u"application.process.id"_s).toString() == QString::number(playerPid))
            found.first = stream;
        else if (properties.value(u"media.name"_s).toString() == u"Orvanta_original"_s &&
                 properties.value(u"orvanta.capture.host_pid"_s).toString() == QString::number(hostPid))
            found.second = stream;
    }
    return found;
}

TEST(OriginalLevel, AppliedWhileCapturedChangedLiveAndGivenBackUntouched) {
    ManualScheduler time;
    ScratchSink speakers(u"orvanta_test_original_%1"_s.arg(QCoreApplication::applicationPid()));
    ASSERT_TRUE(speakers.loaded());
    auto player = play(440, speakers.name());
    ASSERT_TRUE(waitUntil([&] { return sinksOfProcess(player->pid()) == QStringList{speakers.name()}; }));
    CaptureHost host([] { return std::optional<QString>(hostPath()); });
    CaptureHostFeed feed(host);
    const auto state = [&] { return streams(player->pid(), host.hostPid()); };

    feed.setOriginal(false, 40);
    ASSERT_EQ(feed.start(u"pid:%1"_s.arg(player->pid()), 24000), std::nullopt);
    const qint64 firstHost = host.hostPid();
    ASSERT_TRUE(waitUntil([&] {
        const auto [stream, loopback] = state();
        return stream.sink.startsWith(u"orvanta_capture_"_s) && loopback.percent == 40;
    })) << state().first.sink.toStdString()
        << " " << state().second.percent;
    EXPECT_EQ(state().first.percent, 100) << "the program's own volume is left alone";
    // The program played on a device that is not the default: its original is heard there, not on the
    // default.
    EXPECT_TRUE(waitUntil([&] { return state().second.sink == speakers.name(); }))
        << state().second.sink.toStdString();

    EXPECT_EQ(feed.setOriginal(false, 70), std::nullopt);
    EXPECT_TRUE(waitUntil([&] { return state().second.percent == 70; })) << state().second.percent;
    EXPECT_EQ(host.hostPid(), firstHost) << "a change between silent and untouched restarts nothing";

    // Untouched needs no loopback: the stream plays where it did, at its own volume.
    EXPECT_EQ(feed.setOriginal(false, 100), std::nullopt);
    EXPECT_TRUE(waitUntil([&] {
        const auto [stream, loopback] = state();
        return stream.sink == speakers.name() && loopback.sink.isEmpty();
    })) << state().first.sink.toStdString();
    EXPECT_NE(host.hostPid(), firstHost);

    EXPECT_EQ(feed.setOriginal(true, 100), std::nullopt);
    EXPECT_TRUE(waitUntil([&] { return state().first.sink.startsWith(u"orvanta_capture_"_s); }));
    EXPECT_TRUE(state().second.sink.isEmpty()) << "muted plays nowhere";

    feed.stop();
    EXPECT_TRUE(waitUntil([&] {
        const auto [stream, loopback] = state();
        return stream.sink == speakers.name() && stream.percent == 100;
    })) << state().first.sink.toStdString()
        << " " << state().first.percent;
}

} // namespace

// The chosen output device and microphone on a real sound server: removed while in use (the streams go to
// the system default and a notice says so), added again (the streams come back), followed through the
// server's change events.
#include "audio/AudioDevices.h"

#include "CaptureTestKit.h"
#include "SoundServer.h"
#include "audio/AudioRouter.h"
#include "audio/MicrophoneUplink.h"
#include "audio/MonitorOutput.h"
#include "audio/SoundServerWatch.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace CaptureTestKit;

namespace {

const QString kDevice = u"orvanta_test_chosen"_s;

// The devices our own streams use: sinks of our playback streams, or sources of our record streams.
QStringList ourDevices(const QString& streams, const QString& devices) {
    QMap<qint64, QString> names;
    for (const QJsonValue& device : pactlList(devices))
        names[device[u"index"_s].toInteger()] = device[u"name"_s].toString();
    const QString key = streams == u"sink-inputs"_s ? u"sink"_s : u"source"_s;
    QStringList result;
    for (const QJsonValue& stream : pactlList(streams)) {
        if (stream[u"properties"_s][u"application.process.id"_s].toString() ==
            QString::number(QCoreApplication::applicationPid()))
            result << names.value(stream[key].toInteger());
    }
    return result;
}

struct DeviceCase {
    const char* name;
    // Loads the chosen device; returns the modules to unload, last first.
    QStringList (*load)();
    QString streams;
    QString devices;
    QString fallback;
    void (*choose)(AudioDevices&);
    void (*start)(MonitorOutput&, MicrophoneUplink&);
};

QStringList loadSink() {
    return {QString::fromUtf8(pactl({u"load-module"_s, u"module-null-sink"_s, u"sink_name="_s + kDevice,
                                     u"sink_properties=device.description=Chosen"_s})
                                  .trimmed())};
}

QStringList loadSource() {
    const QString sink = QString::fromUtf8(
        pactl({u"load-module"_s, u"module-null-sink"_s, u"sink_name="_s + kDevice + u"_sink"_s}).trimmed());
    const QString source = QString::fromUtf8(
        pactl({u"load-module"_s, u"module-remap-source"_s, u"source_name="_s + kDevice,
               u"master="_s + kDevice + u"_sink.monitor"_s, u"source_properties=device.description=Chosen"_s})
            .trimmed());
    return {sink, source};
}

void unload(const QStringList& modules) {
    for (auto module = modules.rbegin(); module != modules.rend(); ++module)
        pactl({u"unload-module"_s, *module});
}

class ChosenDevice : public testing::TestWithParam<DeviceCase> {};

TEST_P(ChosenDevice, GoesAwayFallsBackToTheDefaultAndComesBack) {
    const DeviceCase& c = GetParam();
    SoundServer server;
    ASSERT_TRUE(server.error().isEmpty()) << server.error().toStdString();
    MonitorOutput monitor;
    MicrophoneUplink uplink;
    AudioRouter router;
    AudioDevices devices(monitor, uplink, router);
    SoundServerWatch watch;
    QObject::connect(&watch, &SoundServerWatch::devicesChanged, &devices, &AudioDevices::refresh);

    QStringList modules = c.load();
    devices.refresh();
    c.choose(devices);
    c.start(monitor, uplink);
    ASSERT_TRUE(waitUntil([&] { return ourDevices(c.streams, c.devices) == QStringList{kDevice}; }))
        << ourDevices(c.streams, c.devices).join(u","_s).toStdString();
    EXPECT_TRUE(devices.notice().isEmpty());

    unload(modules);
    EXPECT_TRUE(waitUntil([&] { return ourDevices(c.streams, c.devices) == QStringList{c.fallback}; }))
        << ourDevices(c.streams, c.devices).join(u","_s).toStdString();
    EXPECT_TRUE(waitUntil([&] { return devices.notice().contains(u"Chosen"_s); }))
        << devices.notice().toStdString();

    modules = c.load();
    EXPECT_TRUE(waitUntil([&] { return ourDevices(c.streams, c.devices) == QStringList{kDevice}; }))
        << ourDevices(c.streams, c.devices).join(u","_s).toStdString();
    EXPECT_TRUE(waitUntil([&] { return devices.notice().isEmpty(); })) << devices.notice().toStdString();
    monitor.stop();
    uplink.stop();
    unload(modules);
}

INSTANTIATE_TEST_SUITE_P(
    Devices, ChosenDevice,
    testing::Values(DeviceCase{"Output", loadSink, u"sink-inputs"_s, u"sinks"_s, u"orvanta_test_speakers"_s,
                               [](AudioDevices& d) { d.chooseOutput(kDevice.toUtf8()); },
                               [](MonitorOutput& monitor, MicrophoneUplink&) { monitor.start(24000); }},
                    DeviceCase{"Microphone", loadSource, u"source-outputs"_s, u"sources"_s,
                               u"orvanta_test_mic_in"_s,
                               [](AudioDevices& d) { d.chooseMicrophone(kDevice.toUtf8()); },
                               [](MonitorOutput&, MicrophoneUplink& uplink) {
                                   EXPECT_EQ(uplink.start(16000, [](const QByteArray&) {}), std::nullopt);
                               }}),
    [](const testing::TestParamInfo<DeviceCase>& info) { return std::string(info.param.name); });

} // namespace

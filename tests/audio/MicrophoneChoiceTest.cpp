#include "audio/MicrophoneChoice.h"

#include "EventLoopWait.h"
#include "LowLatencyPlayer.h"
#include "SoundServer.h"
#include "audio/MicrophoneCapture.h"
#include "audio/MicrophoneUplink.h"
#include "support/Localization.h"

#include <gtest/gtest.h>
#include <mutex>
#include <numeric>

using namespace Qt::StringLiterals;

namespace {

PulseDevice input(const char* name, const char* description = "Built-in Microphone") {
    return {.index = 1, .name = name, .description = description, .sampleRateHz = 48000, .channels = 2};
}

PulseDevice monitor(const char* name) {
    PulseDevice device = input(name, "Monitor of Speakers");
    device.monitorOfSink = 0;
    return device;
}

struct ChoiceCase {
    const char* name;
    std::vector<PulseDevice> sources;
    std::string defaultSource;
    // Empty: none.
    std::string chosen;
    // The user's choice; empty: the system's.
    std::string preferred = {};
};

class Choice : public testing::TestWithParam<ChoiceCase> {};

TEST_P(Choice, TakesARealInputOnly) {
    const ChoiceCase& c = GetParam();
    const std::optional<PulseDevice> chosen =
        MicrophoneChoice::choose(c.sources, c.defaultSource, c.preferred);
    EXPECT_EQ(chosen ? chosen->name : std::string(), c.chosen);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, Choice,
    testing::Values(
        ChoiceCase{
            "DefaultIsAnInput", {monitor("speakers.monitor"), input("usb"), input("mic")}, "mic", "mic"},
        ChoiceCase{"PreferredWinsOverTheDefault", {input("usb"), input("mic")}, "mic", "usb", "usb"},
        ChoiceCase{"PreferredAwayGivesTheDefault", {input("usb"), input("mic")}, "mic", "mic", "headset"},
        ChoiceCase{"PreferredMonitorIsNoMicrophone",
                   {monitor("speakers.monitor"), input("mic")},
                   "mic",
                   "mic",
                   "speakers.monitor"},
        ChoiceCase{
            "DefaultIsAMonitor", {monitor("speakers.monitor"), input("mic")}, "speakers.monitor", "mic"},
        ChoiceCase{"DefaultIsOurVirtualSource",
                   {input("orvanta_virtual_audio", "Orvanta Virtual Audio"), input("mic")},
                   "orvanta_virtual_audio",
                   "mic"},
        ChoiceCase{"OurSourceUnderAnotherName",
                   {input("renamed", "Orvanta Virtual Audio"), input("mic")},
                   "renamed",
                   "mic"},
        ChoiceCase{"DefaultIsOurSinksMonitor",
                   {monitor("OrvantaVirtualAudioDevice_UID_v1.monitor"), input("mic")},
                   "OrvantaVirtualAudioDevice_UID_v1.monitor",
                   "mic"},
        ChoiceCase{"NoInputAtAll",
                   {monitor("speakers.monitor"), input("orvanta_virtual_audio", "Orvanta Virtual Audio")},
                   "speakers.monitor",
                   ""},
        ChoiceCase{"AnInputWithoutAFormat", {PulseDevice{.name = "broken"}}, "broken", ""},
        ChoiceCase{"DefaultUnknown", {input("first"), input("second")}, "gone", "first"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- On a real sound server ----

std::string defaultOf(const QString& kind) {
    QByteArray name;
    SoundServer::run(u"pactl"_s, {u"get-default-"_s + kind}, &name);
    return name.trimmed().toStdString();
}

int virtualDevice(const QString& command) {
    return SoundServer::run(SoundServer::scriptPath(u"virtual-device"_s), {command});
}

TEST(MicrophoneChoiceDevice, ADefaultMonitorGivesWayToTheRealInput) {
    SoundServer server;
    ASSERT_TRUE(server.error().isEmpty()) << server.error().toStdString();
    ASSERT_EQ(SoundServer::run(u"pactl"_s, {u"set-default-source"_s, u"orvanta_test_speakers.monitor"_s}), 0);
    ASSERT_TRUE(waitUntil([] { return defaultOf(u"source"_s) == "orvanta_test_speakers.monitor"; }));

    std::string serverError;
    const std::optional<PulseDevice> chosen = MicrophoneChoice::find(&serverError);
    EXPECT_EQ(serverError, "");
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->name, "orvanta_test_mic_in");

    MicrophoneUplink uplink;
    EXPECT_EQ(uplink.start(16000, [](const QByteArray&) {}), std::nullopt);
    uplink.stop();
}

// A machine without a microphone: one output, whose monitor the server makes the default source.
TEST(MicrophoneChoiceDevice, WithoutAMicrophoneBothMicrophonesRefuseAndTheDefaultsStay) {
    SoundServer server(SoundServer::Devices::none);
    ASSERT_TRUE(server.error().isEmpty()) << server.error().toStdString();
    ASSERT_EQ(
        SoundServer::run(u"pactl"_s, {u"load-module"_s, u"module-null-sink"_s, u"sink_name=speakers"_s}), 0);
    ASSERT_TRUE(waitUntil([] { return defaultOf(u"sink"_s) == "speakers"; }));
    const std::string sourceBefore = defaultOf(u"source"_s);
    if (SoundServer::kind() == SoundServer::Kind::pulseaudio) {
        EXPECT_EQ(sourceBefore, "speakers.monitor");
    }
    ASSERT_EQ(virtualDevice(u"install"_s), 0);
    EXPECT_EQ(defaultOf(u"sink"_s), "speakers");
    EXPECT_EQ(defaultOf(u"source"_s), sourceBefore);

    MicrophoneUplink uplink;
    EXPECT_EQ(uplink.start(16000, [](const QByteArray&) {}), L(u"microphone_none"));
    EXPECT_FALSE(uplink.isRunning());
    // The pass-through's capture path is the same.
    QString failure;
    EXPECT_FALSE(MicrophoneCapture::choose(&failure));
    EXPECT_EQ(failure, L(u"microphone_none"));
    EXPECT_EQ(virtualDevice(u"uninstall"_s), 0);
}

// A microphone that another program drives at a low latency posts a few frames at a time; the engine still
// gets at least 10 ms per message, and every sample, at the rate it was minted with.
TEST(MicrophoneUplinkDevice, SendsAtLeastTenMillisecondsAtATime) {
    SoundServer server;
    ASSERT_TRUE(server.error().isEmpty()) << server.error().toStdString();
    const LowLatencyPlayer player(u"orvanta_test_mic"_s);
    ASSERT_EQ(player.error(), QString());

    std::mutex mutex;
    std::vector<qsizetype> sizes;
    constexpr qsizetype kRateHz = 24000;
    MicrophoneUplink uplink;
    ASSERT_EQ(uplink.start(kRateHz,
                           [&](const QByteArray& pcm) {
                               const std::lock_guard lock(mutex);
                               sizes.push_back(pcm.size());
                           }),
              std::nullopt);
    // A second of 16-bit audio.
    constexpr qsizetype kBytes = kRateHz * 2;
    ASSERT_TRUE(waitUntil([&] {
        const std::lock_guard lock(mutex);
        return std::accumulate(sizes.begin(), sizes.end(), qsizetype(0)) >= kBytes;
    }));
    uplink.stop();
    // 10 ms, 16-bit.
    constexpr qsizetype kLeastBytes = kRateHz / 100 * 2;
    const std::lock_guard lock(mutex);
    EXPECT_GE(*std::min_element(sizes.begin(), sizes.end()), kLeastBytes)
        << sizes.size() << " messages for " << std::accumulate(sizes.begin(), sizes.end(), qsizetype(0))
        << " bytes";
}

} // namespace

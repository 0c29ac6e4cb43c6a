#include "CaptureTestKit.h"
#include "EventLoopWait.h"
#include "PulseRecorder.h"
#include "SoundServer.h"
#include "ToneAnalysis.h"
#include "audio/AudioRouter.h"
#include "audio/MicrophoneCapture.h"
#include "audio/VirtualDeviceSetup.h"
#include "audio/VirtualMicOutput.h"
#include "support/Localization.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRecordRateHz = 48000;
const QString kVirtualSource = u"orvanta_virtual_audio"_s;

std::vector<float> renderMono(VirtualMicOutput& output, qint64 frames, float rateHz) {
    std::vector<float> data(static_cast<size_t>(frames), 7.0f);
    const AudioBuffer buffer{data.data(), 1, frames};
    output.render(std::span(&buffer, 1), frames, rateHz);
    return data;
}

// ---- The render callback and fill, without a device ----

TEST(VirtualMicRender, ToneAdvancesThePhaseBy440HzAndPeaksAtAQuarter) {
    VirtualMicOutput output(std::make_shared<AudioRing>(16));
    output.setMode(Mode::tone);
    renderMono(output, 1, 48000);
    EXPECT_NEAR(output.phase(), 0.0576, 1e-4);
    const std::vector<float> second = renderMono(output, 48000, 48000);
    EXPECT_NEAR(ToneAnalysis::peak(second.data(), qint64(second.size())), 0.25, 1e-4);
    EXPECT_NEAR(ToneAnalysis::amplitudeAt(second.data(), qint64(second.size()), 440, 48000), 0.25, 1e-3);
    EXPECT_GE(output.phase(), 0.0f);
    EXPECT_LE(output.phase(), 6.283185f);
}

TEST(VirtualMicRender, TonePhaseContinuesAfterAnotherMode) {
    VirtualMicOutput output(std::make_shared<AudioRing>(16));
    output.setMode(Mode::tone);
    const std::vector<float> before = renderMono(output, 100, 48000);
    const float phase = output.phase();
    output.setMode(Mode::off);
    renderMono(output, 100, 48000);
    EXPECT_EQ(output.phase(), phase);
    output.setMode(Mode::tone);
    const std::vector<float> after = renderMono(output, 1, 48000);
    EXPECT_FLOAT_EQ(after[0], std::sin(phase) * 0.25f);
}

class SilentModes : public testing::TestWithParam<Mode::Value> {};

TEST_P(SilentModes, ZeroEveryBufferWhateverTheRingsHold) {
    auto ring = std::make_shared<AudioRing>(64);
    const std::vector<float> full(64, 0.5f);
    ring->write(full.data(), 64);
    VirtualMicOutput output(ring);
    output.setMode(GetParam());
    std::vector<float> left(40, 3.0f);
    std::vector<float> right(40, 3.0f);
    const AudioBuffer buffers[] = {{left.data(), 1, 40}, {right.data(), 1, 40}};
    output.render(buffers, 16, 48000);
    EXPECT_EQ(left, std::vector<float>(40, 0.0f));
    EXPECT_EQ(right, std::vector<float>(40, 0.0f));
    EXPECT_EQ(ring->available(), 64) << "the microphone ring is left alone";
}

INSTANTIATE_TEST_SUITE_P(Modes, SilentModes, testing::Values(Mode::off, Mode::listenOnly),
                         [](const auto& info) { return Mode(info.param).rawValue().toStdString(); });

// The microphone is played once 30 ms of it wait, until the ring runs dry, then silence until 30 ms wait
// again: fragments that come a little late are not heard as holes.
TEST(VirtualMicRender, PassthroughPlaysTheMicrophoneRingOnceALeadWaits) {
    auto ring = std::make_shared<AudioRing>(256);
    VirtualMicOutput output(ring);
    output.setMode(Mode::passthrough);
    const std::vector<float> spoken(30, 0.5f);
    const auto played = [](int heard, int silent) {
        std::vector<float> samples(std::size_t(heard), 0.5f);
        samples.resize(std::size_t(heard + silent), 0.0f);
        return samples;
    };
    // At 1 kHz the lead is 30 frames.
    ring->write(spoken.data(), 29);
    EXPECT_EQ(renderMono(output, 5, 1000), played(0, 5));
    EXPECT_EQ(ring->available(), 29) << "read before the lead waits";
    ring->write(spoken.data(), 1);
    EXPECT_EQ(renderMono(output, 20, 1000), played(20, 0));
    EXPECT_EQ(renderMono(output, 20, 1000), played(10, 10));
    ring->write(spoken.data(), 20);
    EXPECT_EQ(renderMono(output, 5, 1000), played(0, 5)) << "ran dry: waits for the lead again";
    ring->write(spoken.data(), 10);
    EXPECT_EQ(renderMono(output, 5, 1000), played(5, 0));
}

TEST(VirtualMicRender, TranslateWhileNeverStartedIsSilent) {
    VirtualMicOutput output(std::make_shared<AudioRing>(16));
    output.enqueueTranslation(ToneAnalysis::pcm16(ToneAnalysis::sine(700, 0.5, 24000, 2400)), 24000);
    output.setMode(Mode::twoWay);
    EXPECT_EQ(renderMono(output, 32, 48000), std::vector<float>(32, 0.0f));
}

struct FillCase {
    const char* name;
    std::vector<int> channels; // per buffer; negative: a buffer without data
    std::vector<qint64> capacity;
    qint64 frames;
    std::vector<std::vector<float>> expected; // 9 = untouched
};

class Fill : public testing::TestWithParam<FillCase> {};

TEST_P(Fill, WritesEachSampleToEveryChannelAsFarAsItFits) {
    const FillCase& c = GetParam();
    const std::vector<float> samples{1, 2, 3};
    std::vector<std::vector<float>> storage;
    std::vector<AudioBuffer> buffers;
    for (size_t b = 0; b < c.channels.size(); ++b) {
        storage.emplace_back(c.expected[b].size(), 9.0f);
        buffers.push_back(AudioBuffer{c.channels[b] < 0 ? nullptr : storage[b].data(),
                                      quint32(std::max(c.channels[b], 0)), c.capacity[b]});
    }
    VirtualMicOutput::fill(buffers, 0, samples.data(), c.frames);
    for (size_t b = 0; b < storage.size(); ++b)
        EXPECT_EQ(storage[b], c.expected[b]) << "buffer " << b;
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, Fill,
    testing::Values(FillCase{"StereoInterleaved", {2}, {6}, 3, {{1, 1, 2, 2, 3, 3, 9}}},
                    FillCase{"StereoSeparate", {1, 1}, {3, 3}, 3, {{1, 2, 3}, {1, 2, 3}}},
                    FillCase{"MonoSmallerThanFrames", {1}, {2}, 3, {{1, 2, 9, 9}}},
                    FillCase{"InterleavedCutMidFrame", {2}, {3}, 3, {{1, 1, 2, 9}}},
                    FillCase{"WithoutDataSkipped", {-1, 1}, {3, 3}, 3, {{9, 9, 9}, {1, 2, 3}}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- On a real sound server ----

int virtualDevice(const QString& command, const QString& option = {}) {
    QStringList arguments{command};
    if (!option.isEmpty())
        arguments << option;
    return SoundServer::run(SoundServer::scriptPath(u"virtual-device"_s), arguments);
}

TEST(VirtualMicDevice, MissingDeviceIsReportedWithTheDriverMessage) {
    SoundServer server;
    ASSERT_TRUE(server.error().isEmpty()) << server.error().toStdString();
    EXPECT_FALSE(virtualDeviceID().has_value());
    EXPECT_NE(virtualDevice(u"status"_s), 0);
    VirtualMicOutput output(std::make_shared<AudioRing>(16));
    EXPECT_EQ(output.start(), std::optional<QString>(L(u"driver_missing")));
    EXPECT_FALSE(output.isRunning());
}

TEST(VirtualMicDevice, ScriptInstallsOnceAndUninstalls) {
    SoundServer server;
    ASSERT_TRUE(server.error().isEmpty()) << server.error().toStdString();
    ASSERT_EQ(virtualDevice(u"install"_s), 0);
    ASSERT_EQ(virtualDevice(u"install"_s), 0);
    EXPECT_EQ(virtualDevice(u"status"_s), 0);
    EXPECT_TRUE(virtualDeviceID().has_value());

    QByteArray modules;
    SoundServer::run(u"pactl"_s, {u"list"_s, u"short"_s, u"modules"_s}, &modules);
    EXPECT_EQ(modules.count("sink_name=OrvantaVirtualAudioDevice_UID_v1"), 1) << modules.toStdString();
    EXPECT_EQ(modules.count("source_name=orvanta_virtual_audio"), 1) << modules.toStdString();
    QByteArray sources;
    SoundServer::run(u"pactl"_s, {u"list"_s, u"sources"_s}, &sources);
    EXPECT_TRUE(sources.contains("Description: Orvanta Virtual Audio\n")) << sources.toStdString();

    ASSERT_EQ(virtualDevice(u"uninstall"_s), 0);
    EXPECT_NE(virtualDevice(u"status"_s), 0);
    EXPECT_FALSE(virtualDeviceID().has_value());
}

// The window's offer: the tool beside the programs creates the device, and a program that records from it
// is what makes quitting worth a question; the window's undo removes it and what brings it back.
TEST(VirtualMicDevice, CreatedForTheUserAndInUseOnlyWhileSomethingRecordsIt) {
    SoundServer server;
    ASSERT_TRUE(server.error().isEmpty()) << server.error().toStdString();
    ASSERT_TRUE(VirtualDeviceSetup::tool().has_value());
    VirtualDeviceSetup setup;
    std::optional<bool> created;
    QObject::connect(&setup, &VirtualDeviceSetup::finished, [&](bool ok, const QString&) { created = ok; });
    setup.create();
    ASSERT_TRUE(waitUntil([&] { return created.has_value(); }));
    EXPECT_TRUE(*created);
    EXPECT_TRUE(virtualDeviceID().has_value());
    EXPECT_FALSE(virtualMicrophoneInUse());
    {
        CaptureTestKit::Child meeting(u"parec"_s, {u"--device=orvanta_virtual_audio"_s, u"/dev/null"_s});
        EXPECT_TRUE(waitUntil([] { return virtualMicrophoneInUse(); }));
    }
    EXPECT_TRUE(waitUntil([] { return !virtualMicrophoneInUse(); }));
    // Kept for every login, which the window says, and its undo takes both away.
    EXPECT_FALSE(VirtualDeviceSetup::keptIn().isEmpty());
    std::optional<bool> removed;
    QObject::connect(&setup, &VirtualDeviceSetup::removed, [&](bool ok, const QString&) { removed = ok; });
    setup.remove();
    ASSERT_TRUE(waitUntil([&] { return removed.has_value(); }));
    EXPECT_TRUE(*removed);
    EXPECT_EQ(VirtualDeviceSetup::keptIn(), QString());
    EXPECT_FALSE(virtualDeviceID().has_value());
}

TEST(VirtualMicDevice, PersistedDevicesComeBackWhenTheServerStarts) {
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    const QString pulseDropIn = config + u"/pulse/orvanta-virtual-audio.pa"_s;
    const QString dropIn = SoundServer::kind() == SoundServer::Kind::pipewire
                               ? config + u"/pipewire/pipewire-pulse.conf.d/orvanta-virtual-audio.conf"_s
                               : pulseDropIn;
    {
        SoundServer server;
        ASSERT_TRUE(server.error().isEmpty()) << server.error().toStdString();
        ASSERT_EQ(virtualDevice(u"install"_s, u"--persist"_s), 0);
        ASSERT_TRUE(QFile::exists(dropIn));
    }
    if (SoundServer::kind() == SoundServer::Kind::pulseaudio) {
        QFile userScript(config + u"/pulse/default.pa"_s);
        ASSERT_TRUE(userScript.open(QIODevice::ReadOnly));
        EXPECT_TRUE(userScript.readAll().contains((u".include "_s + pulseDropIn).toUtf8()));
    }
    SoundServer restarted(SoundServer::Devices::standard, pulseDropIn);
    ASSERT_TRUE(restarted.error().isEmpty()) << restarted.error().toStdString();
    // The server creates them while it starts; wait (bounded) for them to be listed.
    EXPECT_TRUE(waitUntil([] { return virtualDevice(u"status"_s) == 0; }));
    EXPECT_TRUE(virtualDeviceID().has_value());
    ASSERT_EQ(virtualDevice(u"uninstall"_s), 0);
    EXPECT_FALSE(QFile::exists(dropIn));
}

struct ModeCase {
    Mode::Value mode;
    double frequencyHz; // 0: silence
    double amplitude;
};

class VirtualMicModes : public testing::TestWithParam<ModeCase> {
protected:
    void SetUp() override {
        m_server = std::make_unique<SoundServer>();
        ASSERT_TRUE(m_server->error().isEmpty()) << m_server->error().toStdString();
        ASSERT_EQ(virtualDevice(u"install"_s), 0);
    }

    std::unique_ptr<SoundServer> m_server;
    QTemporaryDir m_folder;
};

TEST_P(VirtualMicModes, MeetingProgramsHearWhatTheModeSays) {
    const ModeCase c = GetParam();
    AudioRouter router;
    ASSERT_EQ(router.route(c.mode), std::nullopt);
    EXPECT_EQ(router.output().isRunning(), c.mode != Mode::off);
    EXPECT_EQ(router.microphoneRunning(), c.mode == Mode::passthrough);
    QProcess speaker;

    PulseRecorder recorder(kVirtualSource, kRecordRateHz);
    ASSERT_TRUE(recorder.error().isEmpty()) << recorder.error().toStdString();
    if (c.mode == Mode::passthrough) {
        // Someone speaks into the default source: a tone played into the sink it monitors.
        QFile raw(m_folder.filePath(u"speech.raw"_s));
        const std::vector<float> tone = ToneAnalysis::sine(c.frequencyHz, c.amplitude, 48000, 48000 * 2);
        ASSERT_TRUE(raw.open(QIODevice::WriteOnly));
        raw.write(reinterpret_cast<const char*>(tone.data()), qint64(tone.size() * sizeof(float)));
        raw.close();
        speaker.start(u"pacat"_s, {u"--playback"_s, u"--device=orvanta_test_mic"_s, u"--format=float32le"_s,
                                   u"--rate=48000"_s, u"--channels=1"_s, u"--raw"_s, raw.fileName()});
        ASSERT_TRUE(speaker.waitForStarted());
    } else if (c.mode == Mode::twoWay) {
        router.output().enqueueTranslation(
            ToneAnalysis::pcm16(ToneAnalysis::sine(c.frequencyHz, c.amplitude, 24000, 24000)), 24000);
    }
    ASSERT_TRUE(recorder.waitForSamples(kRecordRateHz * 3 / 2));
    std::vector<float> heard = recorder.samples();
    router.restore();
    EXPECT_FALSE(router.output().isRunning());
    EXPECT_FALSE(router.microphoneRunning());
    speaker.waitForFinished();

    if (c.frequencyHz == 0) {
        EXPECT_LT(ToneAnalysis::peak(heard.data(), qint64(heard.size())), 1e-3);
        return;
    }
    const qint64 onset = ToneAnalysis::firstAbove(heard, c.amplitude / 2);
    ASSERT_GE(onset, 0) << "nothing heard";
    const qint64 start = onset + kRecordRateHz / 10;
    const qint64 count = kRecordRateHz / 2;
    ASSERT_LE(start + count, qint64(heard.size()));
    // Ten 50 ms pieces, each a whole number of periods of every test tone.
    const ToneAnalysis::Level level =
        ToneAnalysis::typicalLevelAt(heard.data() + start, count, 10, c.frequencyHz, kRecordRateHz);
    EXPECT_NEAR(level.amplitude, c.amplitude, 0.03 * c.amplitude);
    EXPECT_NEAR(level.rms * std::sqrt(2.0), level.amplitude, 0.03 * level.amplitude);
    EXPECT_NEAR(ToneAnalysis::peak(heard.data() + start, count), c.amplitude, 0.03 * c.amplitude);
}

INSTANTIATE_TEST_SUITE_P(Modes, VirtualMicModes,
                         testing::Values(ModeCase{Mode::tone, 440, 0.25},
                                         ModeCase{Mode::passthrough, 1000, 0.5},
                                         ModeCase{Mode::twoWay, 700, 0.5}, ModeCase{Mode::off, 0, 0}),
                         [](const auto& info) { return Mode(info.param.mode).rawValue().toStdString(); });

TEST_F(VirtualMicModes, RemovingTheDeviceStopsTheOutputAndReportsIt) {
    VirtualMicOutput output(std::make_shared<AudioRing>(16));
    QString reported;
    QObject::connect(&output, &VirtualMicOutput::failed, [&](const QString& message) { reported = message; });
    ASSERT_EQ(output.start(), std::nullopt);
    output.setMode(Mode::tone);
    ASSERT_EQ(virtualDevice(u"uninstall"_s), 0);
    ASSERT_TRUE(waitUntil([&] { return !reported.isEmpty(); }));
    EXPECT_EQ(reported, L(u"virtual_mic_gone"));
    EXPECT_FALSE(output.isRunning());
}

TEST(MicrophoneCapture, WithoutAnInputDeviceThereIsNoneToChoose) {
    SoundServer server(SoundServer::Devices::none);
    ASSERT_TRUE(server.error().isEmpty()) << server.error().toStdString();
    QString failure;
    EXPECT_FALSE(MicrophoneCapture::choose(&failure));
    EXPECT_EQ(failure, L(u"microphone_none"));
}

} // namespace

#include "audio/MonitorOutput.h"

#include "EventLoopWait.h"
#include "PulseRecorder.h"
#include "SoundServer.h"
#include "ToneAnalysis.h"
#include "support/Localization.h"
#include "support/Log.h"

#include <QFile>
#include <QFileInfo>

#include <array>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRecordRateHz = 48000;
constexpr double kToneHz = 1000;
constexpr double kToneAmplitude = 0.5;

// ---- The render callback, without a device ----

struct Layout {
    const char* name;
    // Channel count of each buffer; a negative count is a buffer without data.
    std::vector<int> channels;
    qint64 frames;
    // Room of each buffer in floats (0: exactly frames × channels).
    qint64 capacity;
};

class MonitorRender : public testing::TestWithParam<Layout> {};

TEST_P(MonitorRender, CopiesTheScaledMonoSignalToEveryChannel) {
    const Layout& layout = GetParam();
    MonitorOutput output;
    output.setVolume(0.5f);
    const std::array<float, 3> queued{0.8f, -0.4f, 0.2f};
    output.ring().write(queued.data(), qint64(queued.size()));

    std::vector<std::vector<float>> storage;
    std::vector<AudioBuffer> buffers;
    for (const int channels : layout.channels) {
        const quint32 c = quint32(std::max(channels, 0));
        const qint64 room = layout.capacity ? layout.capacity : layout.frames * std::max<qint64>(c, 1);
        storage.emplace_back(size_t(room) + 4, 9.0f);
        buffers.push_back(AudioBuffer{channels < 0 ? nullptr : storage.back().data(), c, room});
    }
    output.render(buffers, layout.frames);

    for (size_t b = 0; b < buffers.size(); ++b) {
        const std::vector<float>& data = storage[b];
        if (!buffers[b].data) {
            EXPECT_EQ(data.front(), 9.0f);
            continue;
        }
        const qint64 c = std::max<qint64>(buffers[b].channels, 1);
        for (qint64 position = 0; position < qint64(data.size()); ++position) {
            const qint64 frame = position / c;
            const float expected = position >= buffers[b].capacity ? 9.0f
                                   : frame < qint64(queued.size()) ? queued[size_t(frame)] * 0.5f
                                                                   : 0.0f;
            EXPECT_FLOAT_EQ(data[size_t(position)], expected)
                << layout.name << " buffer " << b << " at " << position;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, MonitorRender,
    testing::Values(Layout{"Mono", {1}, 5, 0}, Layout{"StereoInterleaved", {2}, 5, 0},
                    Layout{"StereoSeparate", {1, 1}, 5, 0}, Layout{"ZeroChannelsCountAsOne", {0}, 4, 0},
                    Layout{"ShortBuffer", {2}, 5, 3}, Layout{"BufferWithoutData", {-1, 1}, 3, 0},
                    Layout{"LongerThanTheScratch", {2}, PulseStream::kMaxRenderFrames + 7, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MonitorOutput, RenderFromAnEmptyRingWritesZeros) {
    MonitorOutput output;
    std::vector<float> data(8, 5.0f);
    const AudioBuffer buffer{data.data(), 2, 8};
    output.render(std::span(&buffer, 1), 4);
    EXPECT_EQ(data, std::vector<float>(8, 0.0f));
}

TEST(MonitorOutput, EnqueueWhileStoppedIsIgnored) {
    MonitorOutput output;
    output.enqueue(ToneAnalysis::pcm16(ToneAnalysis::sine(kToneHz, 0.5, 24000, 2400)));
    EXPECT_EQ(output.ring().available(), 0);
    EXPECT_FALSE(output.isRunning());
    output.stop();
    EXPECT_FALSE(output.isRunning());
}

// ---- On a real sound server ----

class MonitorDevice : public testing::Test {
protected:
    void SetUp() override {
        m_server = std::make_unique<SoundServer>();
        ASSERT_TRUE(m_server->error().isEmpty()) << m_server->error().toStdString();
    }

    // Records the default sink while `play` runs; returns what was heard.
    std::vector<float> recordWhile(const std::function<void()>& play, double seconds) {
        PulseRecorder recorder(u"orvanta_test_speakers.monitor"_s, kRecordRateHz);
        EXPECT_TRUE(recorder.error().isEmpty()) << recorder.error().toStdString();
        play();
        EXPECT_TRUE(recorder.waitForSamples(qint64(seconds * kRecordRateHz)));
        return recorder.samples();
    }

    std::unique_ptr<SoundServer> m_server;
};

// The level of the 1 kHz tone in the middle of its run, and how much of the signal there is that tone.
ToneAnalysis::Level measureTone(const std::vector<float>& recording, double expectedAmplitude) {
    const qint64 onset = ToneAnalysis::firstAbove(recording, expectedAmplitude / 2);
    if (onset < 0)
        return {0, 0};
    // 0.1 s after the onset, 0.5 s of steady tone (the 1 s block is still playing).
    const qint64 start = onset + kRecordRateHz / 10;
    const qint64 count = kRecordRateHz / 2;
    if (start + count > qint64(recording.size()))
        return {0, 0};
    // Over ten parts: an underrun of the loaded test machine in one of them must not decide the level.
    return ToneAnalysis::typicalLevelAt(recording.data() + start, count, 10, kToneHz, kRecordRateHz);
}

class MonitorVolume : public MonitorDevice, public testing::WithParamInterface<float> {};

TEST_P(MonitorVolume, PlaysTheToneAtItsPitchScaledByTheVolume) {
    const float volume = GetParam();
    MonitorOutput output;
    output.setVolume(volume);
    output.start(24000);
    ASSERT_TRUE(output.isRunning());
    output.start(24000);
    const std::vector<float> recording = recordWhile(
        [&] {
            output.enqueue(ToneAnalysis::pcm16(ToneAnalysis::sine(kToneHz, kToneAmplitude, 24000, 24000)));
        },
        1.5);
    output.stop();
    if (volume == 0) {
        EXPECT_LT(ToneAnalysis::peak(recording.data(), qint64(recording.size())), 1e-3);
        return;
    }
    const ToneAnalysis::Level heard = measureTone(recording, kToneAmplitude * volume);
    EXPECT_NEAR(heard.amplitude, kToneAmplitude * volume, 0.03 * kToneAmplitude * volume);
    // All of it at 1 kHz: the pitch is right.
    EXPECT_NEAR(heard.rms * std::sqrt(2.0), heard.amplitude, 0.03 * heard.amplitude);
}

INSTANTIATE_TEST_SUITE_P(Volumes, MonitorVolume, testing::Values(1.0f, 0.5f, 0.0f),
                         [](const auto& info) { return "Percent" + std::to_string(int(info.param * 100)); });

TEST_F(MonitorDevice, NothingQueuedBeforeAStopPlaysAfterTheNextStart) {
    MonitorOutput output;
    output.start(24000);
    output.enqueue(ToneAnalysis::pcm16(ToneAnalysis::sine(kToneHz, kToneAmplitude, 24000, 24000 * 4)));
    output.stop();
    EXPECT_FALSE(output.isRunning());
    output.start(24000);
    const std::vector<float> recording = recordWhile([] {}, 1.0);
    output.stop();
    EXPECT_LT(ToneAnalysis::peak(recording.data(), qint64(recording.size())), 0.01);
}

TEST_F(MonitorDevice, TheHeadphonesComeBackAfterTheServerRestarts) {
    Log::start();
    Log::flush();
    const qint64 logStart = QFileInfo(Log::filePath()).size();
    MonitorOutput output;
    int failures = 0;
    QObject::connect(&output, &MonitorOutput::failed, [&] { ++failures; });
    output.start(24000);
    m_server->stop();
    ASSERT_EQ(m_server->start(), QString());
    // Speech keeps arriving; within a few seconds the listener hears it again.
    PulseRecorder recorder(u"orvanta_test_speakers.monitor"_s, kRecordRateHz);
    ASSERT_TRUE(recorder.error().isEmpty()) << recorder.error().toStdString();
    const QByteArray block = ToneAnalysis::pcm16(ToneAnalysis::sine(kToneHz, kToneAmplitude, 24000, 2400));
    const bool heard = waitUntil([&] {
        output.enqueue(block);
        recorder.waitForSamples(qint64(recorder.samples().size()) + kRecordRateHz / 10);
        const std::vector<float>& samples = recorder.samples();
        const qint64 count = kRecordRateHz / 20;
        return qint64(samples.size()) > count &&
               ToneAnalysis::amplitudeAt(samples.data() + samples.size() - size_t(count), count, kToneHz,
                                         kRecordRateHz) > kToneAmplitude / 2;
    });
    EXPECT_TRUE(heard);
    EXPECT_TRUE(output.isRunning());
    const auto logSinceStart = [logStart] {
        Log::flush();
        QFile log(Log::filePath());
        if (!log.open(QIODevice::ReadOnly) || !log.seek(logStart))
            return QByteArray();
        return log.readAll();
    };
    // The reports reach the log through the main thread's event loop.
    EXPECT_TRUE(waitUntil([&] { return logSinceStart().contains("\"event\":\"monitor_recovered\""); }));
    output.stop();
    const QByteArray lines = logSinceStart();
    EXPECT_EQ(lines.count("\"event\":\"monitor_lost\""), 1) << lines.toStdString();
    EXPECT_EQ(lines.count("\"event\":\"monitor_recovered\""), 1) << lines.toStdString();
    EXPECT_EQ(failures, 0);
}

TEST_F(MonitorDevice, LosingTheServerForGoodStopsTheOutputAndReportsItOnce) {
    MonitorOutput output;
    QString reported;
    int failures = 0;
    QObject::connect(&output, &MonitorOutput::failed, [&](const QString& message) {
        reported = message;
        ++failures;
    });
    output.start(24000);
    output.enqueue(ToneAnalysis::pcm16(ToneAnalysis::sine(kToneHz, kToneAmplitude, 24000, 24000)));
    m_server->kill();
    ASSERT_TRUE(waitUntil([&] { return !reported.isEmpty(); }));
    EXPECT_EQ(reported, L(u"sound_server_down"));
    EXPECT_EQ(failures, 1);
    EXPECT_FALSE(output.isRunning());
    output.enqueue(ToneAnalysis::pcm16(ToneAnalysis::sine(kToneHz, kToneAmplitude, 24000, 2400)));
    EXPECT_EQ(output.ring().available(), 0);
    EXPECT_EQ(output.start(24000), L(u"sound_server_down"));
    EXPECT_FALSE(output.isRunning());
}

} // namespace

#include "sound/PulseStream.h"

#include "CaptureTestKit.h"
#include "EventLoopWait.h"
#include "PulseRecorder.h"
#include "SoundServer.h"
#include "ToneAnalysis.h"
#include "audio/SoundProblem.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <gtest/gtest.h>
#include <mutex>

using namespace Qt::StringLiterals;

namespace {

constexpr std::uint32_t kRateHz = 48000;
// The test devices are stereo: streams in their layout keep the server from mixing channels.
constexpr std::uint32_t kChannels = 2;
constexpr double kToneHz = 1000;
constexpr float kToneAmplitude = 0.5f;

// What a stream reported, counted on the loop thread.
struct Reports {
    std::atomic<int> lost{0};
    std::atomic<int> recovered{0};
    std::atomic<int> failed{0};
    std::atomic<int> failedCode{0};
    std::atomic<std::uint64_t> underruns{0};

    PulseStream::Events events() {
        return {.lost = [this](const std::string&) { ++lost; },
                .recovered = [this] { ++recovered; },
                .failed =
                    [this](const PulseStream::Error& reason) {
                        failedCode = reason.code;
                        ++failed;
                    },
                .underrun = [this](std::uint64_t total) { underruns = total; }};
    }
};

// A 1 kHz tone rendered on the loop thread, its phase carried from one block to the next.
struct ToneSource {
    double phase = 0;

    void render(float* data, std::int64_t frames) {
        const double step = 2 * M_PI * kToneHz / kRateHz;
        for (std::int64_t i = 0; i < frames; ++i) {
            const float sample = float(std::sin(phase)) * kToneAmplitude;
            for (std::uint32_t c = 0; c < kChannels; ++c)
                data[i * kChannels + c] = sample;
            phase = std::fmod(phase + step, 2 * M_PI);
        }
    }
};

// What a record stream received, kept for the test thread.
struct Received {
    std::mutex mutex;
    std::vector<float> samples;

    // The first channel.
    void capture(const float* data, std::int64_t frames) {
        const std::lock_guard lock(mutex);
        for (std::int64_t i = 0; i < frames; ++i)
            samples.push_back(data[i * kChannels]);
    }
    std::vector<float> take() {
        const std::lock_guard lock(mutex);
        return std::exchange(samples, {});
    }
};

double toneLevel(const std::vector<float>& samples) {
    // The last half second: whatever started late is in steady state by then.
    const qint64 count = kRateHz / 2;
    if (qint64(samples.size()) < count)
        return 0;
    return ToneAnalysis::amplitudeAt(samples.data() + samples.size() - size_t(count), count, kToneHz,
                                     kRateHz);
}

class PulseStreamRecovery : public testing::Test {
protected:
    void SetUp() override {
        m_server = std::make_unique<SoundServer>();
        ASSERT_TRUE(m_server->error().isEmpty()) << m_server->error().toStdString();
    }

    // What the speakers play, for about a second.
    double speakersLevel() {
        PulseRecorder recorder(u"orvanta_test_speakers.monitor"_s, int(kRateHz));
        EXPECT_TRUE(recorder.error().isEmpty()) << recorder.error().toStdString();
        EXPECT_TRUE(recorder.waitForSamples(kRateHz));
        return toneLevel(recorder.samples());
    }

    // The stream follows the default device, which a starting server may settle only after the stream
    // opened: the tone may take a moment to reach the speakers.
    bool speakersPlayTheTone() {
        return waitUntil([&] { return std::abs(speakersLevel() - kToneAmplitude) < 0.05; });
    }

    std::unique_ptr<SoundServer> m_server;
    PulseContext m_context{{.applicationName = "Orvanta test", .applicationId = "orvanta-test"}};
    Reports m_reports;
};

TEST_F(PulseStreamRecovery, PlaybackComesBackAfterTheServerRestarts) {
    ToneSource tone;
    PulseStream stream(m_context, "tone", m_reports.events());
    const auto error =
        stream.startPlayback({.sampleRateHz = kRateHz, .channels = kChannels},
                             [&](float* data, std::int64_t frames) { tone.render(data, frames); });
    ASSERT_FALSE(error) << error->message;
    EXPECT_TRUE(speakersPlayTheTone());

    m_server->stop();
    ASSERT_TRUE(waitUntil([&] { return m_reports.lost == 1; }));
    EXPECT_TRUE(stream.isRecovering());
    ASSERT_EQ(m_server->start(), QString());
    ASSERT_TRUE(waitUntil([&] { return m_reports.recovered == 1; }));
    EXPECT_TRUE(stream.isActive());
    EXPECT_FALSE(stream.isRecovering());
    EXPECT_TRUE(speakersPlayTheTone());
    EXPECT_EQ(m_reports.failed, 0);
}

TEST_F(PulseStreamRecovery, CountsTheGapsThePlaybackHadPerStart) {
    ToneSource tone;
    int renders = 0;
    // Now and then the renderer is far later than the server's few milliseconds of buffer.
    const auto stalling = [&](float* data, std::int64_t frames) {
        if (++renders % 20 == 0)
            QThread::msleep(150);
        tone.render(data, frames);
    };
    std::atomic<std::uint64_t> first{0};
    Reports reports;
    PulseStream::Events events = reports.events();
    events.underrun = [&](std::uint64_t total) {
        std::uint64_t none = 0;
        first.compare_exchange_strong(none, total);
        reports.underruns = total;
    };
    PulseStream stream(m_context, "tone", events);
    for (int run = 0; run < 2; ++run) {
        first = 0;
        reports.underruns = 0;
        const auto error = stream.startPlayback({.sampleRateHz = kRateHz, .channels = kChannels}, stalling);
        ASSERT_FALSE(error) << error->message;
        ASSERT_TRUE(waitUntil([&] { return reports.underruns >= 2; })) << "run " << run;
        stream.stop();
        EXPECT_EQ(first, 1u) << "run " << run;
    }
    EXPECT_EQ(reports.lost, 0);
}

// A tone of a queued length, then silence; idle once the queue is played.
struct QueuedTone {
    ToneSource tone;
    std::atomic<std::int64_t> queued{0};
    std::atomic<int> renders{0};

    void render(float* data, std::int64_t frames) {
        ++renders;
        const std::int64_t playing = std::clamp<std::int64_t>(queued.load(), 0, frames);
        tone.render(data, playing);
        std::fill(data + playing * kChannels, data + frames * kChannels, 0.0f);
        queued -= playing;
    }
    std::optional<PulseStream::Error> playOn(PulseStream& stream) {
        return stream.startPlayback(
            {.sampleRateHz = kRateHz, .channels = kChannels, .queued = [this] { return queued.load(); }},
            [this](float* data, std::int64_t frames) { render(data, frames); });
    }
};

TEST_F(PulseStreamRecovery, AnIdlePlaybackPausesUntilAudioIsQueuedAgain) {
    QueuedTone source;
    source.queued = kRateHz / 2;
    PulseStream stream(m_context, "tone", m_reports.events());
    const auto error = source.playOn(stream);
    ASSERT_FALSE(error) << error->message;
    ASSERT_TRUE(waitUntil([&] { return stream.isPaused(); }));
    EXPECT_EQ(source.queued, 0);
    // Paused, the server asks for nothing (after a request that may have crossed the pause): a second of
    // silence without a single render.
    EXPECT_LT(speakersLevel(), 0.01);
    const int rendersWhilePaused = source.renders;
    EXPECT_LT(speakersLevel(), 0.01);
    EXPECT_EQ(source.renders, rendersWhilePaused);

    source.queued = 3 * kRateHz;
    stream.resume();
    EXPECT_FALSE(stream.isPaused());
    EXPECT_TRUE(speakersPlayTheTone());
    EXPECT_TRUE(stream.isActive());
    // Gaps are not judged here: PipeWire may count the moments of the resume before the first block
    // arrives, while nothing was meant to play.
    EXPECT_EQ(m_reports.lost + m_reports.failed, 0);
}

// Speech queued while paused goes to the server within resume(), at the end of what the server asked for
// meanwhile: nothing was written while paused that would play ahead of it.
TEST_F(PulseStreamRecovery, AResumedPlaybackWritesWhatIsQueuedAtOnce) {
    QueuedTone source;
    PulseStream stream(m_context, "tone", m_reports.events());
    ASSERT_FALSE(source.playOn(stream));
    ASSERT_TRUE(waitUntil([&] { return stream.isPaused(); }));
    const int rendersAtPause = source.renders;
    EXPECT_LT(speakersLevel(), 0.01);
    EXPECT_EQ(source.renders, rendersAtPause);

    source.queued = kRateHz / 200;
    stream.resume();
    EXPECT_EQ(source.queued, 0);
    EXPECT_GT(source.renders, rendersAtPause);
}

TEST_F(PulseStreamRecovery, APausedPlaybackComesBackAfterTheServerRestarts) {
    QueuedTone source;
    PulseStream stream(m_context, "tone", m_reports.events());
    ASSERT_FALSE(source.playOn(stream));
    ASSERT_TRUE(waitUntil([&] { return stream.isPaused(); }));
    m_server->stop();
    ASSERT_TRUE(waitUntil([&] { return m_reports.lost == 1; }));
    ASSERT_EQ(m_server->start(), QString());
    ASSERT_TRUE(waitUntil([&] { return m_reports.recovered == 1; }));
    // The reopened stream pauses again while idle, and plays what is queued next.
    ASSERT_TRUE(waitUntil([&] { return stream.isPaused(); }));
    source.queued = 3 * kRateHz;
    stream.resume();
    EXPECT_TRUE(speakersPlayTheTone());
    EXPECT_EQ(m_reports.failed, 0);
}

TEST_F(PulseStreamRecovery, RecordingComesBackAfterTheServerRestarts) {
    Received received;
    PulseStream stream(m_context, "microphone", m_reports.events());
    const auto error =
        stream.startRecord({.device = "orvanta_test_mic_in", .sampleRateHz = kRateHz, .channels = kChannels},
                           [&](const float* data, std::int64_t frames) { received.capture(data, frames); });
    ASSERT_FALSE(error) << error->message;

    m_server->stop();
    ASSERT_TRUE(waitUntil([&] { return m_reports.lost == 1; }));
    ASSERT_EQ(m_server->start(), QString());
    ASSERT_TRUE(waitUntil([&] { return m_reports.recovered == 1; }));
    received.take();
    // Someone speaks into the microphone of the new server.
    const auto speaker = CaptureTestKit::play(int(kToneHz), u"orvanta_test_mic"_s);
    EXPECT_TRUE(waitUntil([&] {
        const std::lock_guard lock(received.mutex);
        return toneLevel(received.samples) > 0.2;
    })) << "the tone did not reach the reopened stream";
    EXPECT_EQ(m_reports.failed, 0);
}

TEST_F(PulseStreamRecovery, GivesUpOnceWhenTheServerStaysAway) {
    ToneSource tone;
    PulseStream stream(
        m_context, "tone", m_reports.events(),
        {.window = std::chrono::milliseconds(1500), .retryInterval = std::chrono::milliseconds(100)});
    ASSERT_FALSE(stream.startPlayback({.sampleRateHz = kRateHz, .channels = kChannels},
                                      [&](float* data, std::int64_t frames) { tone.render(data, frames); }));
    m_server->stop();
    ASSERT_TRUE(waitUntil([&] { return m_reports.failed > 0; }));
    EXPECT_FALSE(stream.isActive());
    // Further retries would report again; none may come.
    waitUntil([] { return false; }, std::chrono::milliseconds(500));
    EXPECT_EQ(m_reports.lost, 1);
    EXPECT_EQ(m_reports.failed, 1);
    EXPECT_EQ(m_reports.recovered, 0);
    EXPECT_EQ(SoundProblem::situationOf(m_reports.failedCode), SoundProblem::Situation::serverDown)
        << PulseContext::errorText(m_reports.failedCode);
}

TEST_F(PulseStreamRecovery, PinnedPlaybackFailsWhenItsDeviceIsRemoved) {
    auto device = std::make_unique<CaptureTestKit::ScratchSink>(u"orvanta_test_removed"_s);
    ASSERT_TRUE(device->loaded());
    ToneSource tone;
    PulseStream stream(
        m_context, "tone", m_reports.events(),
        {.window = std::chrono::milliseconds(1000), .retryInterval = std::chrono::milliseconds(100)});
    ASSERT_FALSE(stream.startPlayback(
        {.device = "orvanta_test_removed", .sampleRateHz = kRateHz, .channels = kChannels, .pinned = true},
        [&](float* data, std::int64_t frames) { tone.render(data, frames); }));
    device.reset();
    ASSERT_TRUE(waitUntil([&] { return m_reports.failed > 0; }));
    EXPECT_EQ(m_reports.lost, 1);
    EXPECT_EQ(m_reports.recovered, 0);
    EXPECT_EQ(SoundProblem::situationOf(m_reports.failedCode), SoundProblem::Situation::gone)
        << PulseContext::errorText(m_reports.failedCode);
    // The connection itself stayed up: the next stream starts at once.
    EXPECT_FALSE(stream.startPlayback({.sampleRateHz = kRateHz, .channels = kChannels},
                                      [&](float* data, std::int64_t frames) { tone.render(data, frames); }));
}

TEST_F(PulseStreamRecovery, StartFailsPlainlyWithoutAServer) {
    m_server->stop();
    PulseStream stream(m_context, "tone", m_reports.events());
    const auto error =
        stream.startPlayback({.sampleRateHz = kRateHz, .channels = kChannels}, [](float*, std::int64_t) {});
    ASSERT_TRUE(error);
    EXPECT_FALSE(error->message.empty());
    EXPECT_EQ(SoundProblem::situationOf(error->code), SoundProblem::Situation::serverDown) << error->message;
    EXPECT_FALSE(stream.isActive());
    EXPECT_EQ(m_reports.lost + m_reports.failed, 0);
}

} // namespace

#include "audio/EchoCanceller.h"

#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {

constexpr int kRate = 16000;

// Speech-like: noise shaped by a low-pass, switched on and off in syllables of 120 to 300 ms.
std::vector<float> speech(unsigned seed, double seconds, float level) {
    std::mt19937 random(seed);
    std::normal_distribution<float> noise(0.0f, 1.0f);
    std::uniform_int_distribution<int> syllable(kRate * 12 / 100, kRate * 30 / 100);
    std::vector<float> out(size_t(seconds * kRate));
    float low = 0.0f;
    size_t at = 0;
    bool voiced = true;
    while (at < out.size()) {
        const size_t end = std::min(out.size(), at + size_t(syllable(random)));
        for (size_t i = at; i < end; ++i) {
            low = 0.7f * low + 0.3f * noise(random);
            const float envelope = voiced ? std::sin(float(M_PI) * float(i - at) / float(end - at)) : 0.0f;
            out[i] = level * envelope * low;
        }
        voiced = !voiced;
        at = end;
    }
    return out;
}

// A room: the direct sound after `delayMs` at `gain`, then a decaying tail of reflections (about 150 ms).
std::vector<float> room(const std::vector<float>& played, int delayMs, float gain) {
    std::mt19937 random(7);
    std::normal_distribution<float> noise(0.0f, 1.0f);
    const size_t delay = size_t(kRate * delayMs / 1000);
    std::uniform_int_distribution<size_t> at(40, size_t(kRate * 15 / 100));
    struct Reflection {
        size_t lag;
        float gain;
    };
    std::vector<Reflection> reflections{{0, 1.0f}};
    for (int i = 0; i < 60; ++i) {
        const size_t lag = at(random);
        reflections.push_back({lag, 0.3f * noise(random) * std::exp(-float(lag) / float(kRate) / 0.035f)});
    }
    std::vector<float> heard(played.size(), 0.0f);
    for (size_t i = delay; i < heard.size(); ++i) {
        float sum = 0.0f;
        for (const Reflection& r : reflections)
            sum += i - delay >= r.lag ? r.gain * played[i - delay - r.lag] : 0.0f;
        heard[i] = gain * sum;
    }
    return heard;
}

double power(const std::vector<float>& signal, double fromSeconds, double toSeconds) {
    const size_t from = size_t(fromSeconds * kRate);
    const size_t to = std::min(signal.size(), size_t(toSeconds * kRate));
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += double(signal[i]) * double(signal[i]);
    return sum / double(std::max<size_t>(1, to - from));
}

double decibels(double ratio) {
    return 10.0 * std::log10(ratio);
}

// How the two streams reach the canceller: the speakers' stream started `leadFrames` before the
// microphone's (negative: after it), and its fragments arrive `lateFrames` behind the microphone's.
struct Streams {
    qint64 leadFrames = 0;
    qint64 lateFrames = 0;
};

// Feeds the canceller in fragments of uneven size, told how the two streams line up; `state`, when
// given, takes what the canceller reports at the end.
std::vector<float> cancel(const std::vector<float>& played, const std::vector<float>& microphone,
                          Streams streams = {}, EchoCanceller::State* state = nullptr) {
    const std::unique_ptr<EchoCanceller> canceller = EchoCanceller::create(kRate);
    EXPECT_NE(canceller, nullptr);
    // The speakers' stream, frame j played at the microphone's frame j - lead.
    std::vector<float> speakers;
    for (qint64 j = 0; j < qint64(played.size()) + streams.leadFrames; ++j) {
        const qint64 at = j - streams.leadFrames;
        speakers.push_back(at >= 0 && at < qint64(played.size()) ? played[size_t(at)] : 0.0f);
    }
    const qint64 firstSpeakers = std::max<qint64>(0, -streams.leadFrames);
    std::vector<float> out;
    constexpr qint64 kBlocks[] = {160, 480, 320, 256, 1024, 160};
    qint64 at = 0;
    qint64 given = firstSpeakers;
    for (size_t n = 0; at < qint64(microphone.size()); ++n) {
        const qint64 frames = std::min(qint64(microphone.size()) - at, kBlocks[n % std::size(kBlocks)]);
        // The speakers' frames recorded by the time the microphone's fragment ends, less what is late.
        const qint64 until =
            std::min(qint64(speakers.size()), at + frames + streams.leadFrames - streams.lateFrames);
        if (until > given) {
            canceller->playback(speakers.data() + given, until - given);
            given = until;
        }
        if (given > firstSpeakers)
            canceller->align(streams.leadFrames - firstSpeakers);
        canceller->capture(microphone.data() + at, frames, out);
        at += frames;
    }
    out.resize(microphone.size(), 0.0f);
    if (state)
        *state = canceller->state();
    return out;
}

TEST(EchoCanceller, WorksOnlyAtItsRates) {
    for (const int rate : {8000, 16000, 32000, 48000})
        EXPECT_NE(EchoCanceller::create(rate), nullptr) << rate;
    for (const int rate : {0, 22050, 24000, 44100})
        EXPECT_EQ(EchoCanceller::create(rate), nullptr) << rate;
}

// The echo of the speakers in a reverberant room, at delays a laptop shows, is down by more than 25 dB
// once the canceller has had two seconds, however the two streams started and posted.
TEST(EchoCanceller, TakesTheRoomsEchoOutOfTheMicrophone) {
    const std::vector<float> played = speech(1, 10.0, 0.3f);
    const Streams kStreams[] = {
        {0, 0}, {kRate / 10, 0}, {-kRate / 20, 0}, {0, kRate / 50}, {kRate / 10, kRate / 40}};
    for (const int delayMs : {20, 40, 60}) {
        const std::vector<float> echo = room(played, delayMs, 0.3f);
        for (const Streams& streams : kStreams) {
            const std::vector<float> out = cancel(played, echo, streams);
            const double enhancement = decibels(power(echo, 2.0, 10.0) / power(out, 2.0, 10.0));
            EXPECT_GE(enhancement, 25.0) << delayMs << " ms, speakers " << streams.leadFrames
                                         << " frames ahead, " << streams.lateFrames << " late";
        }
    }
}

// What the canceller reports of itself matches the room: its delay estimates are steady and as far
// apart as two rooms' delays (the library counts from a fixed point of its own, not from zero), and it
// says it took much of the echo out.
TEST(EchoCanceller, ReportsTheEchoItFound) {
    const std::vector<float> played = speech(1, 10.0, 0.3f);
    EchoCanceller::State near;
    EchoCanceller::State far;
    cancel(played, room(played, 20, 0.3f), {}, &near);
    cancel(played, room(played, 60, 0.3f), {}, &far);
    EXPECT_NEAR(far.delayMs - near.delayMs, 40, 4);
    for (const EchoCanceller::State& state : {near, far}) {
        EXPECT_LE(state.delaySpreadMs, 4);
        EXPECT_LT(state.poorDelays, 0.1f);
        EXPECT_GE(state.erleAverageDb, 20);
    }
}

// While the user talks over the meeting, the user's voice goes through at about its own level (the
// canceller's suppression takes some 3 dB off it).
TEST(EchoCanceller, KeepsTheUsersVoiceWhileTheMeetingPlays) {
    const std::vector<float> played = speech(1, 10.0, 0.3f);
    const std::vector<float> echo = room(played, 40, 0.3f);
    std::vector<float> voice = speech(2, 10.0, 0.3f);
    std::fill(voice.begin(), voice.begin() + 4 * kRate, 0.0f);
    std::vector<float> microphone(echo.size());
    for (size_t i = 0; i < microphone.size(); ++i)
        microphone[i] = echo[i] + voice[i];
    const std::vector<float> out = cancel(played, microphone);
    const double change = decibels(power(out, 4.0, 10.0) / power(voice, 4.0, 10.0));
    EXPECT_GT(change, -4.0);
    EXPECT_LT(change, 3.0);
}

// Nothing played: the microphone passes as it came, one block late at most.
TEST(EchoCanceller, PassesTheMicrophoneWhenNothingPlays) {
    const std::vector<float> voice = speech(3, 4.0, 0.3f);
    const std::vector<float> silence(voice.size(), 0.0f);
    const std::vector<float> out = cancel(silence, voice);
    const double change = decibels(power(out, 1.0, 4.0) / power(voice, 1.0, 4.0));
    EXPECT_NEAR(change, 0.0, 1.0);
}

// The speakers' stream posts nothing (an idle output suspended): the microphone is not held for it
// longer than the canceller's limit.
TEST(EchoCanceller, DoesNotWaitLongForSilentSpeakers) {
    const std::unique_ptr<EchoCanceller> canceller = EchoCanceller::create(kRate);
    ASSERT_NE(canceller, nullptr);
    const std::vector<float> voice = speech(3, 1.0, 0.3f);
    std::vector<float> out;
    for (size_t at = 0; at < voice.size(); at += 320)
        canceller->capture(voice.data() + at, 320, out);
    EXPECT_GE(qint64(out.size()), qint64(voice.size()) - kRate * EchoCanceller::kMostHeldMs / 1000);
}

} // namespace

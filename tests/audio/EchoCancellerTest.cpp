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

// Feeds the canceller as the uplink does: the speakers' signal a little ahead of the microphone, in
// blocks of uneven size.
std::vector<float> cancel(const std::vector<float>& played, const std::vector<float>& microphone) {
    const std::unique_ptr<EchoCanceller> canceller = EchoCanceller::create(kRate);
    EXPECT_NE(canceller, nullptr);
    std::vector<float> out;
    constexpr qint64 kBlocks[] = {160, 480, 320, 256, 1024, 160};
    size_t at = 0;
    for (size_t n = 0; at < microphone.size(); ++n) {
        const size_t frames = std::min(microphone.size() - at, size_t(kBlocks[n % std::size(kBlocks)]));
        canceller->playback(played.data() + at, qint64(frames));
        canceller->capture(microphone.data() + at, qint64(frames), out);
        at += frames;
    }
    out.resize(microphone.size(), 0.0f);
    return out;
}

TEST(EchoCanceller, WorksOnlyAtItsRates) {
    for (const int rate : {8000, 16000, 32000, 48000})
        EXPECT_NE(EchoCanceller::create(rate), nullptr) << rate;
    for (const int rate : {0, 22050, 24000, 44100})
        EXPECT_EQ(EchoCanceller::create(rate), nullptr) << rate;
}

// The echo of the speakers in a reverberant room, at delays a laptop shows, is down by more than 22 dB
// once the canceller has had two seconds (about 25 dB at 40 ms).
TEST(EchoCanceller, TakesTheRoomsEchoOutOfTheMicrophone) {
    const std::vector<float> played = speech(1, 10.0, 0.3f);
    for (const int delayMs : {20, 40, 60}) {
        const std::vector<float> echo = room(played, delayMs, 0.3f);
        const std::vector<float> out = cancel(played, echo);
        const double enhancement = decibels(power(echo, 2.0, 10.0) / power(out, 2.0, 10.0));
        EXPECT_GE(enhancement, 22.0) << delayMs << " ms";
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

} // namespace

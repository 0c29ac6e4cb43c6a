#include "ToneAnalysis.h"
#include "audio/DownlinkConverter.h"
#include "audio/UplinkConverter.h"
#include "sound/Resampler.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// Block sizes that change from call to call, so block edges fall everywhere in the waveform.
constexpr qint64 kBlockSizes[] = {1, 7, 160, 441, 480, 1024, 13, 320, 999};

TEST(Resampler, OutputCapacityIsTheRatioPlus256Frames) {
    struct Case {
        qint64 frames;
        double from;
        double to;
        qint64 capacity;
    };
    const Case cases[] = {{480, 24000, 48000, 1216},
                          {1024, 48000, 16000, 597},
                          {0, 24000, 44100, 256},
                          {441, 44100, 16000, 416}};
    for (const Case& c : cases)
        EXPECT_EQ(Resampler::outputCapacity(c.frames, c.from, c.to), c.capacity)
            << c.frames << " @ " << c.from;
}

// Live speech goes through in blocks of 10 to 20 ms. After each block the converter has handed out all
// but the few milliseconds its filter needs: anything it keeps back is heard that much later.
TEST(Resampler, KeepsOnlyAFewMillisecondsBack) {
    struct Case {
        double from;
        double to;
        double blockMs;
    };
    const Case cases[] = {{24000, 48000, 20}, {24000, 44100, 20}, {16000, 48000, 10},
                          {48000, 16000, 20}, {44100, 16000, 10}, {48000, 24000, 10}};
    for (const Case& c : cases) {
        auto converter = Resampler::create(c.from, c.to, SOXR_FLOAT32_I, SOXR_FLOAT32_I);
        ASSERT_NE(converter, nullptr);
        const auto frames = qint64(c.from * c.blockMs / 1000);
        const std::vector<float> tone = ToneAnalysis::sine(1000, 0.5, c.from, qint64(c.from * 2));
        std::vector<float> output(size_t(Resampler::outputCapacity(frames, c.from, c.to)));
        qint64 fed = 0;
        qint64 produced = 0;
        double worstMs = 0;
        for (; fed + frames <= qint64(tone.size()); fed += frames) {
            const qint64 count =
                converter->process(tone.data() + fed, frames, output.data(), qint64(output.size()));
            ASSERT_GE(count, 0);
            produced += count;
            // Past the start-up, which fills the filter once.
            if (fed > qint64(c.from / 5))
                worstMs = std::max(worstMs, 1000 * (double(fed + frames) / c.from - double(produced) / c.to));
        }
        EXPECT_LT(worstMs, 16) << c.from << " to " << c.to << " in " << c.blockMs << " ms blocks";
    }
}

// The rates of live speech are whole numbers: their audio comes out as soon as it went in, delayed only by
// half the filter (the onset of a tone, in 10 ms blocks). Devices of the 44.1 kHz family included, which
// many sound servers default to.
TEST(Resampler, WholeNumberRatesDelayByAboutAMillisecond) {
    struct Case {
        double from;
        double to;
    };
    const Case cases[] = {{24000, 48000}, {48000, 16000}, {48000, 24000}, {16000, 24000}, {16000, 48000},
                          {44100, 16000}, {24000, 44100}, {44100, 48000}, {48000, 44100}, {96000, 16000}};
    for (const Case& c : cases) {
        auto converter = Resampler::create(c.from, c.to, SOXR_FLOAT32_I, SOXR_FLOAT32_I);
        ASSERT_NE(converter, nullptr);
        std::vector<float> input(size_t(c.from / 2), 0.0f);
        const std::vector<float> tone = ToneAnalysis::sine(1000, 0.5, c.from, qint64(c.from / 10));
        input.insert(input.end(), tone.begin(), tone.end());
        const auto frames = qint64(c.from / 100);
        std::vector<float> block(size_t(Resampler::outputCapacity(frames, c.from, c.to)));
        std::vector<float> output;
        double worstKeptMs = 0;
        for (qint64 fed = 0; fed + frames <= qint64(input.size()); fed += frames) {
            const qint64 count =
                converter->process(input.data() + fed, frames, block.data(), qint64(block.size()));
            ASSERT_GE(count, 0);
            output.insert(output.end(), block.begin(), block.begin() + count);
            worstKeptMs =
                std::max(worstKeptMs, 1000 * (double(fed + frames) / c.from - double(output.size()) / c.to));
        }
        const qint64 onset = ToneAnalysis::firstAbove(output, 0.25);
        ASSERT_GE(onset, 0) << c.from << " to " << c.to;
        EXPECT_LT(1000 * (double(onset) / c.to - 0.5), 2.0) << c.from << " to " << c.to;
        EXPECT_LT(worstKeptMs, 1.0) << c.from << " to " << c.to;
    }
}

// Nothing above the lower of the two Nyquist frequencies may fold back into the speech (decimation) or
// stay as an image above it (interpolation).
TEST(Resampler, LeavesNoAliasOrImage) {
    struct Case {
        double from;
        double to;
        double toneHz;
        double unwantedHz; // where the fault would put it
    };
    // The first: a meeting at 24 kHz for a 16 kHz engine, where linear 3:2 decimation folds 10 kHz to 6 kHz.
    const Case cases[] = {{24000, 16000, 10000, 6000}, {48000, 16000, 12000, 4000},
                          {48000, 24000, 16000, 8000}, {24000, 48000, 5000, 19000},
                          {16000, 24000, 3000, 13000}, {44100, 16000, 12000, 4000},
                          {24000, 44100, 5000, 19000}};
    for (const Case& c : cases) {
        auto converter = Resampler::create(c.from, c.to, SOXR_FLOAT32_I, SOXR_FLOAT32_I);
        ASSERT_NE(converter, nullptr);
        const std::vector<float> tone = ToneAnalysis::sine(c.toneHz, 0.5, c.from, qint64(c.from));
        std::vector<float> output(size_t(Resampler::outputCapacity(qint64(tone.size()), c.from, c.to)));
        const qint64 count =
            converter->process(tone.data(), qint64(tone.size()), output.data(), qint64(output.size()));
        ASSERT_GT(count, qint64(c.to / 2));
        // The second half: past the filter's start.
        const qint64 half = count / 2;
        const double unwanted =
            ToneAnalysis::amplitudeAt(output.data() + half, count - half, c.unwantedHz, c.to);
        EXPECT_LT(unwanted, 0.5 * std::pow(10.0, -70.0 / 20))
            << c.from << " to " << c.to << " at " << c.toneHz;
    }
}

TEST(Converters, CannotBeMadeForImpossibleFormats) {
    EXPECT_EQ(DownlinkConverter::create(0, AudioFormat{48000, 2}), nullptr);
    EXPECT_EQ(DownlinkConverter::create(24000, AudioFormat{0, 2}), nullptr);
    EXPECT_EQ(UplinkConverter::create(AudioFormat{48000, 0}, 16000), nullptr);
    EXPECT_EQ(UplinkConverter::create(AudioFormat{48000, 1}, 0), nullptr);
}

TEST(DownlinkConverter, ShortAndOddInputs) {
    auto converter = DownlinkConverter::create(24000, AudioFormat{48000, 2});
    ASSERT_NE(converter, nullptr);
    EXPECT_FALSE(converter->convert(QByteArray()).has_value());
    EXPECT_FALSE(converter->convert(QByteArray(1, '\x7f')).has_value());

    // 5 bytes are 2 frames: what follows comes out exactly as after the same 4 bytes.
    const QByteArray tone = ToneAnalysis::pcm16(ToneAnalysis::sine(1000, 0.5, 24000, 2400));
    auto odd = DownlinkConverter::create(24000, AudioFormat{48000, 2});
    auto even = DownlinkConverter::create(24000, AudioFormat{48000, 2});
    odd->convert(tone.left(4) + '\x55');
    even->convert(tone.left(4));
    EXPECT_EQ(odd->convert(tone.mid(4)), even->convert(tone.mid(4)));
}

TEST(UplinkConverter, RefusesABlockInAnotherFormat) {
    auto converter = UplinkConverter::create(AudioFormat{48000, 2}, 16000);
    ASSERT_NE(converter, nullptr);
    const std::vector<float> block(960, 0.1f);
    EXPECT_FALSE(converter->convert(block.data(), 480, AudioFormat{44100, 2}).has_value());
    EXPECT_FALSE(converter->convert(block.data(), 0, AudioFormat{48000, 2}).has_value());
}

TEST(UplinkConverter, ClipsInsteadOfWrapping) {
    for (const float level : {2.0f, -2.0f}) {
        auto converter = UplinkConverter::create(AudioFormat{48000, 1}, 16000);
        const std::vector<float> block(4800, level);
        QByteArray output;
        for (int i = 0; i < 10; ++i)
            output += converter->convert(block.data(), qint64(block.size()), AudioFormat{48000, 1})
                          .value_or(QByteArray());
        const std::vector<float> samples = ToneAnalysis::fromPcm16(output);
        ASSERT_GT(samples.size(), 10000u);
        // Past the filter's start-up every sample sits at the rail of its sign.
        for (size_t i = 2000; i < samples.size(); ++i)
            ASSERT_NEAR(samples[i], level > 0 ? 32767.0 / 32768.0 : -1.0, 1e-4) << "sample " << i;
    }
}

struct RatePair {
    double from;
    double to;
    quint32 inputChannels;
};

std::string rateName(const testing::TestParamInfo<RatePair>& info) {
    return std::to_string(int(info.param.from)) + "to" + std::to_string(int(info.param.to)) + "x" +
           std::to_string(info.param.inputChannels);
}

// A 1 kHz tone in many small blocks keeps its frequency and level, with nothing at the block edges.
void expectCleanTone(const std::vector<float>& output, double rateHz, double amplitude) {
    // Skip the filter's start-up; analyse one second.
    const qint64 skip = qint64(rateHz / 10);
    ASSERT_GE(qint64(output.size()), skip + qint64(rateHz));
    const float* span = output.data() + skip;
    const qint64 count = qint64(rateHz);
    EXPECT_NEAR(ToneAnalysis::amplitudeAt(span, count, 1000, rateHz), amplitude, amplitude * 0.01);
    // All the energy is at 1 kHz: a shifted pitch would leave most of it elsewhere.
    EXPECT_NEAR(ToneAnalysis::rms(span, count), amplitude / std::sqrt(2.0), amplitude * 0.01);
    EXPECT_LT(ToneAnalysis::residualPeak(span, count, 1000, rateHz), 2e-3);
}

class UplinkTone : public testing::TestWithParam<RatePair> {};

TEST_P(UplinkTone, KeepsFrequencyAndLevelAcrossBlocks) {
    const RatePair rates = GetParam();
    const AudioFormat format{quint32(rates.from), rates.inputChannels};
    auto converter = UplinkConverter::create(format, quint32(rates.to));
    ASSERT_NE(converter, nullptr);
    const std::vector<float> mono = ToneAnalysis::sine(1000, 0.5, rates.from, qint64(rates.from * 1.5));
    std::vector<float> interleaved(mono.size() * rates.inputChannels);
    for (size_t i = 0; i < mono.size(); ++i) {
        interleaved[i * rates.inputChannels] = mono[i];
        // Other channels carry something else: only the first one counts.
        for (quint32 channel = 1; channel < rates.inputChannels; ++channel)
            interleaved[i * rates.inputChannels + channel] = 0.9f;
    }
    QByteArray output;
    qint64 done = 0;
    for (size_t block = 0; done < qint64(mono.size()); ++block) {
        const qint64 frames =
            std::min(kBlockSizes[block % std::size(kBlockSizes)], qint64(mono.size()) - done);
        output += converter->convert(interleaved.data() + done * rates.inputChannels, frames, format)
                      .value_or(QByteArray());
        done += frames;
    }
    expectCleanTone(ToneAnalysis::fromPcm16(output), rates.to, 0.5);
}

INSTANTIATE_TEST_SUITE_P(Rates, UplinkTone,
                         testing::Values(RatePair{48000, 16000, 1}, RatePair{44100, 16000, 1},
                                         RatePair{48000, 16000, 2}, RatePair{44100, 16000, 2},
                                         RatePair{48000, 24000, 1}, RatePair{44100, 24000, 2}),
                         rateName);

class DownlinkTone : public testing::TestWithParam<RatePair> {};

TEST_P(DownlinkTone, KeepsFrequencyAndLevelAcrossBlocks) {
    const RatePair rates = GetParam();
    auto converter = DownlinkConverter::create(quint32(rates.from), AudioFormat{quint32(rates.to), 2});
    ASSERT_NE(converter, nullptr);
    const QByteArray pcm =
        ToneAnalysis::pcm16(ToneAnalysis::sine(1000, 0.5, rates.from, qint64(rates.from * 1.5)));
    std::vector<float> output;
    qint64 done = 0;
    for (size_t block = 0; done < pcm.size(); ++block) {
        // Whole frames: a trailing odd byte would be dropped by design.
        const qint64 bytes = std::min(2 * kBlockSizes[block % std::size(kBlockSizes)], pcm.size() - done);
        const auto samples = converter->convert(QByteArrayView(pcm).sliced(done, bytes));
        if (samples)
            output.insert(output.end(), samples->begin(), samples->end());
        done += bytes;
    }
    expectCleanTone(output, rates.to, 0.5);
}

INSTANTIATE_TEST_SUITE_P(Rates, DownlinkTone,
                         testing::Values(RatePair{24000, 48000, 2}, RatePair{24000, 44100, 2},
                                         RatePair{16000, 48000, 2}, RatePair{16000, 44100, 2}),
                         rateName);

} // namespace

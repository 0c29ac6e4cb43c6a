#include "audio/AudioRing.h"
#include "audio/DownlinkConverter.h"
#include "audio/MonitorOutput.h"
#include "audio/UplinkConverter.h"
#include "audio/VirtualMicOutput.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr double kBlockSeconds = 0.020;

std::vector<float> tone(qint64 frames, double rateHz, quint32 channels = 1) {
    std::vector<float> samples(static_cast<size_t>(frames * channels));
    for (qint64 i = 0; i < frames; ++i) {
        for (quint32 c = 0; c < channels; ++c)
            samples[size_t(i * channels + c)] =
                float(0.5 * std::sin(2 * std::numbers::pi * 1000 * double(i) / rateHz));
    }
    return samples;
}

// Samples moved through the ring (each written once and read once), 10 ms blocks at 48 kHz.
void ringWriteRead(benchmark::State& state) {
    AudioRing ring(384000);
    std::vector<float> block(480, 0.25f);
    std::vector<float> out(480);
    for (auto _ : state) {
        ring.write(block.data(), 480);
        ring.read(out.data(), 480);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * 480);
}
BENCHMARK(ringWriteRead);

// Real-time factor ("realtime_x": seconds of audio per second of work) on 20 ms microphone blocks.
void uplink(benchmark::State& state) {
    const double rateHz = double(state.range(0));
    const quint32 channels = quint32(state.range(1));
    const AudioFormat format{quint32(rateHz), channels};
    auto converter = UplinkConverter::create(format, 16000);
    const qint64 frames = qint64(rateHz * kBlockSeconds);
    const std::vector<float> block = tone(frames, rateHz, channels);
    for (auto _ : state)
        benchmark::DoNotOptimize(converter->convert(block.data(), frames, format));
    state.counters["realtime_x"] =
        benchmark::Counter(double(state.iterations()) * kBlockSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(uplink)->Args({48000, 1})->Args({48000, 2})->Args({44100, 2});

// Real-time factor on 20 ms blocks of engine speech.
void downlink(benchmark::State& state) {
    const double sourceHz = double(state.range(0));
    auto converter = DownlinkConverter::create(quint32(sourceHz), AudioFormat{quint32(state.range(1)), 2});
    const std::vector<float> samples = tone(qint64(sourceHz * kBlockSeconds), sourceHz);
    QByteArray pcm(qsizetype(samples.size() * 2), Qt::Uninitialized);
    for (size_t i = 0; i < samples.size(); ++i) {
        const qint16 value = qint16(samples[i] * 32767);
        std::memcpy(pcm.data() + 2 * i, &value, 2);
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(converter->convert(pcm));
    state.counters["realtime_x"] =
        benchmark::Counter(double(state.iterations()) * kBlockSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(downlink)->Args({24000, 48000})->Args({24000, 44100})->Args({16000, 48000});

// One render callback: 10 ms at 48 kHz into one interleaved stereo buffer.
void monitorRender(benchmark::State& state) {
    MonitorOutput output;
    output.setVolume(0.8f);
    std::vector<float> data(960);
    const AudioBuffer buffer{data.data(), 2, 960};
    const std::vector<float> speech = tone(480, 48000);
    for (auto _ : state) {
        output.ring().write(speech.data(), 480);
        output.render(std::span(&buffer, 1), 480);
        benchmark::DoNotOptimize(data.data());
    }
}
BENCHMARK(monitorRender);

void virtualMicRender(benchmark::State& state) {
    auto ring = std::make_shared<AudioRing>(192000);
    VirtualMicOutput output(ring);
    output.setMode(Mode::Value(state.range(0)));
    std::vector<float> data(960);
    const AudioBuffer buffer{data.data(), 2, 960};
    const std::vector<float> speech = tone(480, 48000);
    for (auto _ : state) {
        ring->write(speech.data(), 480);
        output.render(std::span(&buffer, 1), 480, 48000);
        benchmark::DoNotOptimize(data.data());
    }
}
BENCHMARK(virtualMicRender)->Arg(Mode::passthrough)->Arg(Mode::tone);

} // namespace

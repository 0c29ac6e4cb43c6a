#include "LowLatencyPlayer.h"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <pulse/error.h>
#include <pulse/simple.h>
#include <vector>

namespace {

constexpr std::uint32_t kRateHz = 48000;
constexpr std::uint32_t kBlockBytes = kRateHz / 200 * 2; // 5 ms of 16-bit mono

} // namespace

LowLatencyPlayer::LowLatencyPlayer(const QString& device) {
    const pa_sample_spec sampleFormat{.format = PA_SAMPLE_S16LE, .rate = kRateHz, .channels = 1};
    const pa_buffer_attr attr{.maxlength = std::uint32_t(-1),
                              .tlength = 2 * kBlockBytes,
                              .prebuf = std::uint32_t(-1),
                              .minreq = kBlockBytes,
                              .fragsize = std::uint32_t(-1)};
    int error = 0;
    const QByteArray name = device.toUtf8();
    pa_simple* stream = pa_simple_new(nullptr, "low-latency-player", PA_STREAM_PLAYBACK, name.constData(),
                                      "tone", &sampleFormat, nullptr, &attr, &error);
    if (!stream) {
        m_error = QString::fromUtf8(pa_strerror(error));
        return;
    }
    m_thread = std::thread([this, stream] { play(stream); });
}

LowLatencyPlayer::~LowLatencyPlayer() {
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

void LowLatencyPlayer::play(pa_simple* stream) {
    std::vector<std::int16_t> block(kBlockBytes / 2);
    std::uint64_t sample = 0;
    int error = 0;
    while (!m_stop) {
        for (std::int16_t& value : block)
            value = std::int16_t(16000 * std::sin(2 * std::numbers::pi * 1000 * double(sample++) / kRateHz));
        if (pa_simple_write(stream, block.data(), kBlockBytes, &error) < 0)
            break;
    }
    pa_simple_free(stream);
}

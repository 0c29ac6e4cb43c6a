#include "audio/PlaybackOutput.h"

#include <algorithm>

PlaybackOutput::PlaybackOutput(QByteArray streamName, QString kind, SoundProblem::Device device,
                               QObject* parent)
    : QObject(parent)
    , m_stream(std::move(streamName), std::move(kind))
    , m_scratch(size_t(PulseStream::kMaxRenderFrames))
    , m_device(device) {
    connect(&m_stream, &DeviceStream::failed, this, &PlaybackOutput::onStreamFailed);
    // Speech queued while the server was away is stale; the listener wants what is said now.
    connect(&m_stream, &DeviceStream::recovered, this, [this] { m_ring.clear(); });
}

PlaybackOutput::~PlaybackOutput() {
    m_stream.stop();
}

std::optional<PulseStream::Error>
PlaybackOutput::open(const QByteArray& device, AudioFormat format, bool pinned,
                     std::function<void(std::span<const AudioBuffer>, qint64)> render,
                     std::function<std::int64_t()> queued) {
    m_deviceRateHz.store(format.sampleRateHz, std::memory_order_release);
    const auto error = m_stream.startPlayback(
        device, format, pinned,
        [render = std::move(render), format](float* data, std::int64_t frames) {
            const AudioBuffer buffer{data, format.channels, frames * format.channels};
            render(std::span(&buffer, 1), frames);
        },
        std::move(queued));
    if (!error)
        m_running.store(true, std::memory_order_release);
    return error;
}

void PlaybackOutput::close() {
    m_stream.stop();
    m_running.store(false, std::memory_order_release);
}

bool PlaybackOutput::makeConverter(quint32 sourceSampleRateHz, AudioFormat format) {
    std::shared_ptr<DownlinkConverter> downlink = DownlinkConverter::create(sourceSampleRateHz, format);
    m_downlink.store(downlink);
    return downlink != nullptr;
}

void PlaybackOutput::enqueue(QByteArrayView pcm, quint32 sourceSampleRateHz) {
    if (!isRunning())
        return;
    // Our own reference: a concurrent stop or clear on the owner's thread cannot free it mid-use.
    std::shared_ptr<DownlinkConverter> downlink = m_downlink.load();
    if (!downlink) {
        if (!makeConverter(sourceSampleRateHz, AudioFormat{deviceSampleRateHz(), 1}))
            return;
        downlink = m_downlink.load();
    }
    const std::optional<std::vector<float>> samples = downlink->convert(pcm);
    if (!samples || samples->empty())
        return;
    m_ring.write(samples->data(), qint64(samples->size()));
    m_stream.resume();
}

void PlaybackOutput::fill(std::span<const AudioBuffer> buffers, qint64 offset, const float* samples,
                          qint64 frames) {
    for (const AudioBuffer& buffer : buffers) {
        if (!buffer.data)
            continue;
        const qint64 channels = std::max<qint64>(buffer.channels, 1);
        for (qint64 i = 0; i < frames; ++i) {
            const qint64 first = (offset + i) * channels;
            if (first >= buffer.capacity)
                break;
            const qint64 last = std::min(first + channels, buffer.capacity);
            std::fill(buffer.data + first, buffer.data + last, samples[i]);
        }
    }
}

void PlaybackOutput::onStreamFailed(int serverCode) {
    if (!isRunning())
        return;
    stop();
    Q_EMIT failed(SoundProblem::message(m_device, serverCode));
}

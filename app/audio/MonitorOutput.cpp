#include "audio/MonitorOutput.h"

#include "audio/AudioServer.h"
#include "support/Failure.h"
#include "support/Log.h"

#include <algorithm>

using namespace Qt::StringLiterals;

MonitorOutput::MonitorOutput(QObject* parent)
    : QObject(parent)
    , m_stream("Orvanta translation"_ba, u"monitor"_s)
    , m_scratch(size_t(PulseStream::kMaxRenderFrames)) {
    connect(&m_stream, &DeviceStream::failed, this, &MonitorOutput::onStreamFailed);
    // Speech queued while the server was away is stale; the listener wants what is said now.
    connect(&m_stream, &DeviceStream::recovered, this, [this] { m_ring.clear(); });
}

MonitorOutput::~MonitorOutput() {
    m_stream.stop();
}

void MonitorOutput::start(quint32 sourceSampleRateHz) {
    if (isRunning())
        return;
    std::string serverError;
    const std::optional<PulseDevice> sink = AudioServer::context().findSink({}, &serverError);
    if (!sink && !serverError.empty())
        throw Failure(u"Cannot reach the sound server: "_s + QString::fromStdString(serverError));
    // Without a default sink the format stays empty and no converter fits it.
    const AudioFormat format = sink ? AudioFormat{sink->sampleRateHz, sink->channels} : AudioFormat{};
    std::shared_ptr<DownlinkConverter> downlink = DownlinkConverter::create(sourceSampleRateHz, format);
    if (!downlink) {
        throw Failure(u"无法创建音频转换器（输出 "_s + Log::describe(double(format.sampleRateHz)) +
                      u" Hz）。"_s);
    }
    m_downlink.store(downlink);
    // A block converted while the previous run stopped may have landed after its clear.
    m_ring.clear();
    // The default sink, not pinned: playback follows the user when the default device changes.
    const auto error = m_stream.startPlayback(
        {}, format, false,
        [this, format](float* data, std::int64_t frames) {
            const AudioBuffer buffer{data, format.channels, frames * format.channels};
            render(std::span(&buffer, 1), frames);
        },
        [this] { return std::int64_t(m_ring.available()); });
    if (error) {
        m_downlink.store(nullptr);
        throw Failure(u"Cannot start the audio output: "_s + QString::fromStdString(error->message));
    }
    m_running.store(true, std::memory_order_release);
    Log::write(u"monitor_started", {{u"device_rate"_s, double(format.sampleRateHz)}});
}

void MonitorOutput::enqueue(QByteArrayView pcm) {
    if (!isRunning())
        return;
    // Our own reference: a concurrent stop() cannot free the converter mid-use.
    const std::shared_ptr<DownlinkConverter> downlink = m_downlink.load();
    if (!downlink)
        return;
    const std::optional<std::vector<float>> samples = downlink->convert(pcm);
    if (!samples || samples->empty())
        return;
    m_ring.write(samples->data(), qint64(samples->size()));
    m_stream.resume();
}

void MonitorOutput::stop() {
    if (!isRunning())
        return;
    m_stream.stop();
    m_downlink.store(nullptr);
    m_ring.clear();
    m_running.store(false, std::memory_order_release);
    Log::write(u"monitor_stopped");
}

void MonitorOutput::render(std::span<const AudioBuffer> buffers, qint64 frames) {
    const float volume = m_volume.load(std::memory_order_relaxed);
    const qint64 scratchFrames = qint64(m_scratch.size());
    // The device may ask for more than the scratch holds: render in pieces, each at its frame offset.
    for (qint64 offset = 0; offset < frames; offset += scratchFrames) {
        const qint64 count = std::min(scratchFrames, frames - offset);
        m_ring.read(m_scratch.data(), count);
        for (const AudioBuffer& buffer : buffers) {
            if (!buffer.data)
                continue;
            const qint64 channels = std::max<qint64>(buffer.channels, 1);
            for (qint64 i = 0; i < count; ++i) {
                const float sample = m_scratch[size_t(i)] * volume;
                const qint64 first = (offset + i) * channels;
                const qint64 last = std::min(first + channels, buffer.capacity);
                for (qint64 position = first; position < last; ++position)
                    buffer.data[position] = sample;
            }
        }
    }
}

void MonitorOutput::onStreamFailed(const QString& reason) {
    if (!isRunning())
        return;
    stop();
    Q_EMIT failed(u"The audio output stopped: "_s + reason);
}

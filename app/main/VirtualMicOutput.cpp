#include "main/VirtualMicOutput.h"

#include "audio/AudioServer.h"
#include "support/Failure.h"
#include "support/Localization.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

std::optional<quint32> virtualDeviceID() {
    const std::optional<PulseDevice> sink = AudioServer::context().findSink(kVirtualDeviceUID);
    if (!sink)
        return std::nullopt;
    return sink->index;
}

VirtualMicOutput::VirtualMicOutput(std::shared_ptr<AudioRing> ring, QObject* parent)
    : QObject(parent)
    , m_ring(std::move(ring))
    , m_stream("Orvanta virtual microphone"_ba, u"virtual_output"_s)
    , m_scratch(size_t(PulseStream::kMaxRenderFrames)) {
    connect(&m_stream, &DeviceStream::failed, this, &VirtualMicOutput::onStreamFailed);
    // The meeting should hear what is said now, not the backlog of the outage.
    connect(&m_stream, &DeviceStream::recovered, this, [this] { m_translationRing.clear(); });
}

VirtualMicOutput::~VirtualMicOutput() {
    m_stream.stop();
}

void VirtualMicOutput::start() {
    if (isRunning())
        return;
    std::string serverError;
    const std::optional<PulseDevice> sink = AudioServer::context().findSink(kVirtualDeviceUID, &serverError);
    if (!sink && !serverError.empty())
        throw Failure(u"Cannot reach the sound server: "_s + QString::fromStdString(serverError));
    if (!sink)
        throw Failure(L(u"driver_missing"));
    const AudioFormat format{sink->sampleRateHz, sink->channels};
    const float rate = float(format.sampleRateHz);
    m_deviceRateHz.store(format.sampleRateHz, std::memory_order_release);
    // Pinned: should the device go away, the stream fails instead of moving the call's audio to the
    // user's speakers.
    const auto error = m_stream.startPlayback(
        QByteArray::fromStdString(sink->name), format, true,
        [this, format, rate](float* data, std::int64_t frames) {
            const AudioBuffer buffer{data, format.channels, frames * format.channels};
            render(std::span(&buffer, 1), frames, rate);
        },
        [this] { return queuedFrames(); });
    if (error) {
        throw Failure(u"Cannot route output to the virtual device (status "_s + QString::number(error->code) +
                      u")."_s);
    }
    m_running.store(true, std::memory_order_release);
}

void VirtualMicOutput::stop() {
    if (!isRunning())
        return;
    m_stream.stop();
    m_running.store(false, std::memory_order_release);
}

void VirtualMicOutput::enqueueTranslation(QByteArrayView pcm, quint32 sampleRateHz) {
    if (!isRunning())
        return;
    // Our own reference: clearTranslation() on the main thread cannot free it mid-use.
    std::shared_ptr<DownlinkConverter> downlink = m_translationDownlink.load();
    if (!downlink) {
        const AudioFormat format{m_deviceRateHz.load(std::memory_order_acquire), 1};
        downlink = DownlinkConverter::create(sampleRateHz, format);
        if (!downlink)
            return;
        m_translationDownlink.store(downlink);
    }
    const std::optional<std::vector<float>> samples = downlink->convert(pcm);
    if (!samples || samples->empty())
        return;
    m_translationRing.write(samples->data(), qint64(samples->size()));
    m_stream.resume();
}

void VirtualMicOutput::setMode(Mode mode) {
    m_mode.store(Mode::Value(mode), std::memory_order_relaxed);
    m_stream.resume();
}

std::int64_t VirtualMicOutput::queuedFrames() const {
    switch (mode()) {
    case Mode::off:
    case Mode::listenOnly:
        return 0;
    case Mode::translate:
        return std::int64_t(m_translationRing.available());
    case Mode::passthrough:
    case Mode::tone:
        // The microphone is written on the loop thread, which cannot resume the stream: never paused.
        return std::numeric_limits<std::int64_t>::max();
    }
    return 0;
}

void VirtualMicOutput::clearTranslation() {
    m_translationRing.clear();
    m_translationDownlink.store(nullptr);
}

void VirtualMicOutput::render(std::span<const AudioBuffer> buffers, qint64 frames, float deviceRateHz) {
    const Mode mode = this->mode();
    if (mode == Mode::off || mode == Mode::listenOnly) {
        for (const AudioBuffer& buffer : buffers) {
            if (buffer.data)
                std::fill(buffer.data, buffer.data + std::max<qint64>(buffer.capacity, 0), 0.0f);
        }
        return;
    }
    const qint64 scratchFrames = qint64(m_scratch.size());
    for (qint64 offset = 0; offset < frames; offset += scratchFrames)
        renderPiece(buffers, offset, std::min(scratchFrames, frames - offset), mode, deviceRateHz);
}

void VirtualMicOutput::renderPiece(std::span<const AudioBuffer> buffers, qint64 offset, qint64 frames,
                                   Mode mode, float deviceRateHz) {
    float* samples = m_scratch.data();
    switch (mode) {
    case Mode::passthrough:
        m_ring->read(samples, frames);
        break;
    case Mode::translate:
        m_translationRing.read(samples, frames);
        break;
    case Mode::tone: {
        // 2π × 440 Hz; the phase wraps at 2π and carries over between callbacks and runs.
        const float step = 2764.6013f / deviceRateHz;
        for (qint64 i = 0; i < frames; ++i) {
            samples[i] = std::sin(m_phase) * kToneAmplitude;
            m_phase += step;
            if (m_phase > 6.283185f)
                m_phase -= 6.283185f;
        }
        break;
    }
    case Mode::off:
    case Mode::listenOnly:
        return;
    }
    // Later pieces land at their frame offset inside each buffer.
    for (const AudioBuffer& buffer : buffers) {
        const qint64 channels = std::max<qint64>(buffer.channels, 1);
        const qint64 skip = offset * channels;
        if (!buffer.data || buffer.capacity <= skip)
            continue;
        const AudioBuffer rest{buffer.data + skip, buffer.channels, buffer.capacity - skip};
        fill(std::span(&rest, 1), samples, frames);
    }
}

void VirtualMicOutput::fill(std::span<const AudioBuffer> buffers, const float* samples, qint64 frames) {
    for (const AudioBuffer& buffer : buffers) {
        if (!buffer.data)
            continue;
        const qint64 cap = buffer.capacity;
        if (buffer.channels > 1) {
            const qint64 channels = buffer.channels;
            for (qint64 i = 0; i < frames; ++i) {
                const qint64 first = i * channels;
                if (first >= cap)
                    break;
                const qint64 last = std::min(first + channels, cap);
                for (qint64 position = first; position < last; ++position)
                    buffer.data[position] = samples[i];
            }
        } else {
            std::copy_n(samples, std::max<qint64>(std::min(frames, cap), 0), buffer.data);
        }
    }
}

void VirtualMicOutput::onStreamFailed(const QString& reason) {
    if (!isRunning())
        return;
    stop();
    Q_EMIT failed(u"The virtual microphone stopped: "_s + reason);
}

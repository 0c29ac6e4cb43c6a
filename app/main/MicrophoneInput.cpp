#include "main/MicrophoneInput.h"

#include "audio/MicrophoneChoice.h"
#include "support/Failure.h"

#include <algorithm>

using namespace Qt::StringLiterals;

MicrophoneInput::MicrophoneInput(std::shared_ptr<AudioRing> ring, QObject* parent)
    : QObject(parent)
    , m_ring(std::move(ring))
    , m_stream("Orvanta microphone"_ba, u"microphone"_s)
    , m_firstChannel(size_t(PulseStream::kMaxRenderFrames)) {
    connect(&m_stream, &DeviceStream::failed, this, &MicrophoneInput::onStreamFailed);
}

MicrophoneInput::~MicrophoneInput() {
    m_stream.stop();
}

void MicrophoneInput::start(quint32 sampleRateHz) {
    if (isRunning())
        return;
    std::string serverError;
    const std::optional<PulseDevice> source = MicrophoneChoice::find(&serverError);
    if (!source && !serverError.empty())
        throw Failure(u"Cannot reach the sound server: "_s + QString::fromStdString(serverError));
    if (!source)
        throw Failure(u"No input device available."_s);
    AudioFormat format{source->sampleRateHz, source->channels};
    if (sampleRateHz > 0)
        format.sampleRateHz = sampleRateHz;
    const quint32 channels = format.channels;
    const auto error = m_stream.startRecord(
        QByteArray::fromStdString(source->name), format,
        [this, channels](const float* data, std::int64_t frames) { capture(data, frames, channels); });
    if (error)
        throw Failure(u"Cannot start the microphone: "_s + QString::fromStdString(error->message));
    m_running.store(true, std::memory_order_release);
}

void MicrophoneInput::stop() {
    if (!isRunning())
        return;
    m_stream.stop();
    m_ring->clear();
    m_running.store(false, std::memory_order_release);
}

void MicrophoneInput::capture(const float* interleaved, qint64 frames, quint32 channels) {
    if (channels <= 1) {
        m_ring->write(interleaved, frames);
        return;
    }
    // The first channel only, in pieces through the preallocated buffer.
    const qint64 pieceFrames = qint64(m_firstChannel.size());
    for (qint64 offset = 0; offset < frames; offset += pieceFrames) {
        const qint64 count = std::min(pieceFrames, frames - offset);
        for (qint64 i = 0; i < count; ++i)
            m_firstChannel[size_t(i)] = interleaved[(offset + i) * channels];
        m_ring->write(m_firstChannel.data(), count);
    }
}

void MicrophoneInput::onStreamFailed(const QString& reason) {
    if (!isRunning())
        return;
    stop();
    Q_EMIT failed(u"The microphone stopped: "_s + reason);
}

#include "audio/MicrophoneCapture.h"

#include "audio/MicrophoneChoice.h"
#include "audio/SoundProblem.h"

#include <algorithm>

MicrophoneCapture::MicrophoneCapture(QByteArray streamName, QString kind, QObject* parent)
    : QObject(parent)
    , m_stream(std::move(streamName), std::move(kind))
    , m_firstChannel(size_t(PulseStream::kMaxRenderFrames)) {
    connect(&m_stream, &DeviceStream::failed, this, [this](int serverCode) {
        if (!isRunning())
            return;
        stop();
        Q_EMIT failed(SoundProblem::message(SoundProblem::Device::microphone, serverCode));
    });
}

MicrophoneCapture::~MicrophoneCapture() {
    stop();
}

std::optional<MicrophoneCapture::Device> MicrophoneCapture::choose(QString* failure,
                                                                   const QByteArray& preferred) {
    std::string serverError;
    const std::optional<PulseDevice> source = MicrophoneChoice::find(&serverError, preferred.toStdString());
    if (source)
        return Device{QByteArray::fromStdString(source->name),
                      AudioFormat{source->sampleRateHz, source->channels}};
    if (failure) {
        *failure =
            serverError.empty()
                ? SoundProblem::message(SoundProblem::Device::microphone, SoundProblem::Situation::missing)
                : SoundProblem::reported(SoundProblem::Device::microphone,
                                         SoundProblem::Situation::serverDown, serverError);
    }
    return std::nullopt;
}

QString MicrophoneCapture::start(const Device& device, quint32 sampleRateHz, Consumer consumer) {
    stop();
    AudioFormat format = device.format;
    if (sampleRateHz > 0)
        format.sampleRateHz = sampleRateHz;
    m_consumer = std::move(consumer);
    const quint32 channels = format.channels;
    const auto error =
        m_stream.startRecord(device.name, format, [this, channels](const float* data, std::int64_t frames) {
            capture(data, frames, channels);
        });
    if (error) {
        m_consumer = {};
        return SoundProblem::reported(SoundProblem::Device::microphone,
                                      SoundProblem::situationOf(error->code), error->message);
    }
    m_running.store(true, std::memory_order_release);
    return {};
}

void MicrophoneCapture::stop() {
    // Once the stream has stopped no capture callback runs, so the consumer can go.
    m_stream.stop();
    m_consumer = {};
    m_running.store(false, std::memory_order_release);
}

void MicrophoneCapture::capture(const float* interleaved, qint64 frames, quint32 channels) {
    if (channels <= 1) {
        m_consumer(interleaved, frames);
        return;
    }
    // The first channel only, in pieces through the preallocated buffer.
    const qint64 pieceFrames = qint64(m_firstChannel.size());
    for (qint64 offset = 0; offset < frames; offset += pieceFrames) {
        const qint64 count = std::min(pieceFrames, frames - offset);
        for (qint64 i = 0; i < count; ++i)
            m_firstChannel[size_t(i)] = interleaved[(offset + i) * channels];
        m_consumer(m_firstChannel.data(), count);
    }
}

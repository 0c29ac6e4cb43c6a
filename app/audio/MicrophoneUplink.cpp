#include "audio/MicrophoneUplink.h"

#include "audio/MicrophoneChoice.h"

#include <algorithm>
#include <pthread.h>

using namespace Qt::StringLiterals;

MicrophoneUplink::MicrophoneUplink(QObject* parent)
    : QObject(parent)
    , m_stream("Orvanta translation microphone"_ba, u"uplink"_s)
    , m_firstChannel(size_t(PulseStream::kMaxRenderFrames)) {
    connect(&m_stream, &DeviceStream::failed, this, [this](const QString& reason) {
        if (!isRunning())
            return;
        stop();
        Q_EMIT failed(u"The microphone stopped: "_s + reason);
    });
}

MicrophoneUplink::~MicrophoneUplink() {
    stop();
}

MicrophoneFeed::Started MicrophoneUplink::start(std::function<void(const QByteArray&)> onPcm) {
    stop();
    std::string serverError;
    const std::optional<PulseDevice> source = MicrophoneChoice::find(&serverError);
    if (!source && !serverError.empty())
        return {.failure = u"Cannot reach the sound server: "_s + QString::fromStdString(serverError)};
    if (!source)
        return {.failure = u"No microphone available."_s};
    const AudioFormat format{source->sampleRateHz, source->channels};
    // The ring holds the first channel only.
    m_converter = UplinkConverter::create(AudioFormat{format.sampleRateHz, 1}, kTargetSampleRateHz);
    if (!m_converter)
        return {.inputSampleRate = double(format.sampleRateHz),
                .failure = u"Cannot create a 16 kHz converter for the microphone."_s};
    // One second of headroom in case the uplink thread falls behind.
    m_ring = std::make_unique<AudioRing>(qint64(format.sampleRateHz));
    m_onPcm = std::move(onPcm);
    m_stopping.store(false);
    m_thread = std::thread([this] { deliverLoop(); });
    const quint32 channels = format.channels;
    const auto error = m_stream.startRecord(
        QByteArray::fromStdString(source->name), format,
        [this, channels](const float* data, std::int64_t frames) { capture(data, frames, channels); });
    if (error) {
        stop();
        return {.inputSampleRate = double(format.sampleRateHz),
                .failure = u"Cannot start the microphone: "_s + QString::fromStdString(error->message)};
    }
    return {.inputSampleRate = double(format.sampleRateHz), .failure = {}};
}

void MicrophoneUplink::stop() {
    m_stream.stop();
    if (m_thread.joinable()) {
        m_stopping.store(true);
        m_wakeups.fetch_add(1);
        m_wakeups.notify_one();
        m_thread.join();
    }
    m_onPcm = {};
    m_converter.reset();
    m_ring.reset();
}

void MicrophoneUplink::capture(const float* interleaved, qint64 frames, quint32 channels) {
    if (channels <= 1) {
        m_ring->write(interleaved, frames);
    } else {
        const qint64 pieceFrames = qint64(m_firstChannel.size());
        for (qint64 offset = 0; offset < frames; offset += pieceFrames) {
            const qint64 count = std::min(pieceFrames, frames - offset);
            for (qint64 i = 0; i < count; ++i)
                m_firstChannel[size_t(i)] = interleaved[(offset + i) * channels];
            m_ring->write(m_firstChannel.data(), count);
        }
    }
    m_wakeups.fetch_add(1);
    m_wakeups.notify_one();
}

void MicrophoneUplink::deliverLoop() {
    pthread_setname_np(pthread_self(), "orvanta-uplink");
    const AudioFormat mono = m_converter->inputFormat();
    std::vector<float> block(static_cast<size_t>(kBlockFrames));
    quint64 seen = 0;
    while (!m_stopping.load()) {
        m_wakeups.wait(seen);
        seen = m_wakeups.load();
        for (qint64 waiting = m_ring->available(); waiting > 0 && !m_stopping.load();
             waiting = m_ring->available()) {
            const qint64 frames = std::min(waiting, kBlockFrames);
            m_ring->read(block.data(), frames);
            if (const std::optional<QByteArray> pcm = m_converter->convert(block.data(), frames, mono);
                pcm && !pcm->isEmpty())
                m_onPcm(*pcm);
        }
    }
}

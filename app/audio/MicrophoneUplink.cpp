#include "audio/MicrophoneUplink.h"

#include "audio/MicrophoneChoice.h"
#include "support/NetworkThread.h"

#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/eventfd.h>
#include <unistd.h>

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
    m_wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_wake < 0) {
        m_converter.reset();
        return {.inputSampleRate = double(format.sampleRateHz),
                .failure = u"Cannot start the microphone: "_s + QString::fromLocal8Bit(std::strerror(errno))};
    }
    // One second of headroom in case the network thread falls behind.
    m_ring = std::make_unique<BatchedRing>(qint64(format.sampleRateHz),
                                           qint64(format.sampleRateHz) * kLeastBlockMs / 1000, kBlockFrames);
    m_onPcm = std::move(onPcm);
    NetworkThread::runAndWait([this] {
        m_notifier = new QSocketNotifier(qintptr(m_wake), QSocketNotifier::Read);
        connect(m_notifier, &QSocketNotifier::activated, m_notifier, [this] { deliver(); });
    });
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
    // Once the notifier is gone on its own thread, no delivery runs or comes.
    if (m_notifier)
        NetworkThread::runAndWait([this] { delete std::exchange(m_notifier, nullptr); });
    if (m_wake >= 0)
        ::close(std::exchange(m_wake, -1));
    m_onPcm = {};
    m_converter.reset();
    m_ring.reset();
}

void MicrophoneUplink::capture(const float* interleaved, qint64 frames, quint32 channels) {
    bool due = false;
    if (channels <= 1) {
        due = m_ring->write(interleaved, frames);
    } else {
        const qint64 pieceFrames = qint64(m_firstChannel.size());
        for (qint64 offset = 0; offset < frames; offset += pieceFrames) {
            const qint64 count = std::min(pieceFrames, frames - offset);
            for (qint64 i = 0; i < count; ++i)
                m_firstChannel[size_t(i)] = interleaved[(offset + i) * channels];
            due = m_ring->write(m_firstChannel.data(), count);
        }
    }
    if (!due)
        return;
    const std::uint64_t one = 1;
    (void)!::write(m_wake, &one, sizeof one);
}

void MicrophoneUplink::deliver() {
    std::uint64_t signals = 0;
    (void)!::read(m_wake, &signals, sizeof signals);
    const AudioFormat mono = m_converter->inputFormat();
    m_ring->read([this, &mono](const float* samples, qint64 frames) {
        if (const std::optional<QByteArray> pcm = m_converter->convert(samples, frames, mono);
            pcm && !pcm->isEmpty())
            m_onPcm(*pcm);
    });
}

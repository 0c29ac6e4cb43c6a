#include "audio/MicrophoneUplink.h"

#include "audio/SoundProblem.h"
#include "support/Localization.h"
#include "support/Log.h"
#include "support/NetworkThread.h"

#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <sys/eventfd.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

MicrophoneUplink::MicrophoneUplink(QObject* parent)
    : QObject(parent)
    , m_capture("Orvanta translation microphone"_ba, u"uplink"_s)
    , m_reference("Orvanta echo reference"_ba, u"echo_reference"_s)
    , m_cleaned(size_t(kBlockFrames + kEchoRateHz / 100)) {
    connect(&m_capture, &MicrophoneCapture::failed, this, [this](const QString& message) {
        stop();
        Q_EMIT failed(message);
    });
    connect(&m_reference, &DeviceStream::failed, this, [this](int serverCode) {
        if (!isRunning())
            return;
        stop();
        Q_EMIT failed(SoundProblem::message(SoundProblem::Device::output, serverCode));
    });
}

MicrophoneUplink::~MicrophoneUplink() {
    stop();
}

std::optional<QString> MicrophoneUplink::start(double sampleRateHz,
                                               std::function<void(const QByteArray&)> onPcm) {
    stop();
    QString failure;
    const std::optional<MicrophoneCapture::Device> device = MicrophoneCapture::choose(&failure, m_preferred);
    if (!device)
        return failure;
    const bool cancelling = !m_echoReference.isEmpty();
    const quint32 rate = cancelling ? quint32(kEchoRateHz) : device->format.sampleRateHz;
    // The ring holds the first channel only.
    if (std::isfinite(sampleRateHz) && sampleRateHz >= 1 && sampleRateHz <= 1e6)
        m_converter = UplinkConverter::create(AudioFormat{rate, 1}, quint32(std::lround(sampleRateHz)));
    if (!m_converter)
        return L(u"microphone_converter_failed", QString::number(rate));
    m_wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_wake < 0) {
        m_converter.reset();
        return SoundProblem::reported(SoundProblem::Device::microphone, SoundProblem::Situation::failed,
                                      std::strerror(errno));
    }
    // One second of headroom in case the network thread falls behind.
    m_ring = std::make_unique<BatchedRing>(qint64(rate), qint64(rate) * kLeastBlockMs / 1000, kBlockFrames);
    m_onPcm = std::move(onPcm);
    if (cancelling) {
        m_canceller = EchoCanceller::create(kEchoRateHz);
        failure = m_canceller ? startEchoReference() : L(u"echo_canceller_failed");
        if (!failure.isEmpty()) {
            stop();
            return failure;
        }
    }
    NetworkThread::runAndWait([this] {
        m_notifier = new QSocketNotifier(qintptr(m_wake), QSocketNotifier::Read);
        connect(m_notifier, &QSocketNotifier::activated, m_notifier, [this] { deliver(); });
    });
    BatchedRing* ring = m_ring.get();
    const int wake = m_wake;
    failure = m_capture.start(*device, cancelling ? rate : 0,
                              [this, ring, wake](const float* samples, qint64 frames) {
                                  float loudest = 0.0f;
                                  for (qint64 i = 0; i < frames; ++i)
                                      loudest = std::max(loudest, std::abs(samples[i]));
                                  if (loudest > m_peak.load(std::memory_order_relaxed))
                                      m_peak.store(loudest, std::memory_order_relaxed);
                                  if (!ring->write(samples, frames))
                                      return;
                                  const std::uint64_t one = 1;
                                  (void)!::write(wake, &one, sizeof one);
                              });
    if (!failure.isEmpty()) {
        stop();
        return failure;
    }
    Log::write(u"microphone_uplink_started", {{u"rate"_s, double(rate)}});
    return std::nullopt;
}

std::optional<QString> MicrophoneUplink::setPreferredDevice(const QByteArray& name) {
    if (name == m_preferred)
        return std::nullopt;
    m_preferred = name;
    return reopen();
}

std::optional<QString> MicrophoneUplink::setEchoReference(const QByteArray& source) {
    if (source == m_echoReference)
        return std::nullopt;
    m_echoReference = source;
    Log::write(u"echo_cancelling"_s,
               {{u"on"_s, !source.isEmpty()}, {u"reference"_s, QString::fromUtf8(source)}});
    return reopen();
}

// Started before the microphone, so that what the speakers play reaches the canceller ahead of its echo.
QString MicrophoneUplink::startEchoReference() {
    m_referenceRing = std::make_unique<BatchedRing>(qint64(kEchoRateHz),
                                                    qint64(kEchoRateHz) * kLeastBlockMs / 1000, kBlockFrames);
    BatchedRing* ring = m_referenceRing.get();
    const auto error = m_reference.startRecord(
        m_echoReference, AudioFormat{quint32(kEchoRateHz), 1},
        [ring](const float* samples, std::int64_t frames) { ring->write(samples, frames); });
    if (!error)
        return {};
    return SoundProblem::reported(SoundProblem::Device::output, SoundProblem::situationOf(error->code),
                                  error->message);
}

std::optional<QString> MicrophoneUplink::reopen() {
    if (!isRunning())
        return std::nullopt;
    auto onPcm = m_onPcm;
    return start(double(m_converter->outputSampleRateHz()), std::move(onPcm));
}

void MicrophoneUplink::stop() {
    m_capture.stop();
    m_reference.stop();
    // Once the notifier is gone on its own thread, no delivery runs or comes.
    if (m_notifier)
        NetworkThread::runAndWait([this] { delete std::exchange(m_notifier, nullptr); });
    if (m_wake >= 0)
        ::close(std::exchange(m_wake, -1));
    m_onPcm = {};
    m_converter.reset();
    m_ring.reset();
    if (m_canceller)
        logEchoState(u"echo_cancelling_ended");
    m_canceller.reset();
    m_referenceRing.reset();
    m_recordedFrames = 0;
    m_referenceFrames = 0;
    m_echoStateLoggedAt = 0;
}

void MicrophoneUplink::logEchoState(QStringView event) {
    const EchoCanceller::State state = m_canceller->state();
    Log::write(event, {{u"blocks"_s, m_canceller->blocks()},
                       {u"without_reference"_s, m_canceller->blocksWithoutPlayback()},
                       {u"erle_db"_s, state.erleDb},
                       {u"erle_average_db"_s, state.erleAverageDb},
                       {u"delay_ms"_s, state.delayMs},
                       {u"delay_spread_ms"_s, state.delaySpreadMs},
                       {u"poor_delays"_s, state.poorDelays}});
    m_echoStateLoggedAt = m_canceller->blocks();
}

void MicrophoneUplink::deliver() {
    std::uint64_t signals = 0;
    (void)!::read(m_wake, &signals, sizeof signals);
    if (!m_canceller) {
        m_ring->read([this](const float* samples, qint64 frames) { convert(samples, frames); });
        return;
    }
    m_referenceRing->read([this](const float* samples, qint64 frames) {
        m_canceller->playback(samples, frames);
        m_referenceFrames += frames;
    });
    m_cleaned.clear();
    m_ring->read([this](const float* samples, qint64 frames) {
        // Both streams post about as they record, so what has come of each tells how they line up;
        // the canceller takes it as jitter unless it moved by more than a fragment.
        m_recordedFrames += frames;
        m_canceller->align(m_referenceFrames - m_recordedFrames);
        m_canceller->capture(samples, frames, m_cleaned);
    });
    if (!m_cleaned.empty())
        convert(m_cleaned.data(), qint64(m_cleaned.size()));
    // Blocks are 10 ms each.
    if (m_canceller->blocks() - m_echoStateLoggedAt >= qint64(kEchoStateEverySeconds) * 100)
        logEchoState(u"echo_cancelling_state");
}

void MicrophoneUplink::convert(const float* samples, qint64 frames) {
    if (const std::optional<QByteArray> pcm =
            m_converter->convert(samples, frames, m_converter->inputFormat());
        pcm && !pcm->isEmpty())
        m_onPcm(*pcm);
}

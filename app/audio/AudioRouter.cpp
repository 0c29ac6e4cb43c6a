#include "audio/AudioRouter.h"

using namespace Qt::StringLiterals;

AudioRouter::AudioRouter(QObject* parent)
    : QObject(parent)
    , m_ring(std::make_shared<AudioRing>(kMicrophoneRingSamples))
    , m_output(m_ring)
    , m_microphone("Orvanta microphone"_ba, u"microphone"_s) {
    connect(&m_output, &VirtualMicOutput::failed, this, &AudioRouter::failed);
    connect(&m_microphone, &MicrophoneCapture::failed, this, [this](const QString& message) {
        m_ring->clear();
        Q_EMIT failed(message);
    });
}

AudioRouter::~AudioRouter() {
    m_microphone.stop();
    m_output.stop();
}

std::optional<QString> AudioRouter::route(Mode mode) {
    std::optional<QString> failure;
    switch (mode) {
    case Mode::off:
    case Mode::listenOnly:
        stopMicrophone();
        m_output.setMode(Mode::off);
        m_output.stop();
        break;
    case Mode::tone:
        stopMicrophone();
        failure = m_output.start();
        if (!failure)
            m_output.setMode(Mode::tone);
        break;
    case Mode::twoWay:
        stopMicrophone();
        failure = m_output.start();
        if (!failure) {
            m_output.clearTranslation();
            m_output.setMode(Mode::twoWay);
        }
        break;
    case Mode::passthrough:
        failure = m_output.start();
        if (!failure) {
            m_output.setMode(Mode::passthrough);
            failure = startMicrophone();
        }
        break;
    }
    if (failure)
        m_output.setMode(Mode::off);
    return failure;
}

void AudioRouter::restore() {
    stopMicrophone();
    m_output.setMode(Mode::off);
    m_output.clearTranslation();
    m_output.stop();
}

std::optional<QString> AudioRouter::setPreferredMicrophone(const QByteArray& name) {
    if (name == m_preferredMicrophone)
        return std::nullopt;
    m_preferredMicrophone = name;
    return reopenMicrophone();
}

std::optional<QString> AudioRouter::reopenMicrophone() {
    if (!m_microphone.isRunning())
        return std::nullopt;
    stopMicrophone();
    return startMicrophone();
}

// Recorded at the virtual device's rate, so that pass-through keeps its pitch.
std::optional<QString> AudioRouter::startMicrophone() {
    if (m_microphone.isRunning())
        return std::nullopt;
    QString failure;
    const std::optional<MicrophoneCapture::Device> device =
        MicrophoneCapture::choose(&failure, m_preferredMicrophone);
    if (!device)
        return failure;
    AudioRing* ring = m_ring.get();
    failure =
        m_microphone.start(*device, m_output.deviceSampleRateHz(),
                           [ring](const float* samples, qint64 frames) { ring->write(samples, frames); });
    if (!failure.isEmpty())
        return failure;
    return std::nullopt;
}

void AudioRouter::stopMicrophone() {
    if (!m_microphone.isRunning())
        return;
    m_microphone.stop();
    m_ring->clear();
}

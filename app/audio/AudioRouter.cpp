#include "audio/AudioRouter.h"

#include "support/Failure.h"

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

void AudioRouter::route(Mode mode) {
    try {
        switch (mode) {
        case Mode::off:
        case Mode::listenOnly:
            stopMicrophone();
            m_output.setMode(Mode::off);
            m_output.stop();
            break;
        case Mode::tone:
            stopMicrophone();
            m_output.start();
            m_output.setMode(Mode::tone);
            break;
        case Mode::translate:
            stopMicrophone();
            m_output.start();
            m_output.clearTranslation();
            m_output.setMode(Mode::translate);
            break;
        case Mode::passthrough:
            m_output.start();
            m_output.setMode(Mode::passthrough);
            startMicrophone();
            break;
        }
    } catch (const Failure&) {
        m_output.setMode(Mode::off);
        throw;
    }
}

void AudioRouter::restore() {
    stopMicrophone();
    m_output.setMode(Mode::off);
    m_output.clearTranslation();
    m_output.stop();
}

void AudioRouter::setPreferredMicrophone(const QByteArray& name) {
    if (name == m_preferredMicrophone)
        return;
    m_preferredMicrophone = name;
    reopenMicrophone();
}

void AudioRouter::reopenMicrophone() {
    if (!m_microphone.isRunning())
        return;
    stopMicrophone();
    startMicrophone();
}

// Recorded at the virtual device's rate, so that pass-through keeps its pitch.
void AudioRouter::startMicrophone() {
    if (m_microphone.isRunning())
        return;
    QString failure;
    const std::optional<MicrophoneCapture::Device> device =
        MicrophoneCapture::choose(&failure, m_preferredMicrophone);
    if (!device)
        throw Failure(failure);
    AudioRing* ring = m_ring.get();
    failure =
        m_microphone.start(*device, m_output.deviceSampleRateHz(),
                           [ring](const float* samples, qint64 frames) { ring->write(samples, frames); });
    if (!failure.isEmpty())
        throw Failure(failure);
}

void AudioRouter::stopMicrophone() {
    if (!m_microphone.isRunning())
        return;
    m_microphone.stop();
    m_ring->clear();
}

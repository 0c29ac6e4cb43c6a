/*
 * Feeds the virtual device's sink with what the current mode calls for. start finds the sink and
 * opens the inherited stream with two callbacks: render, which fills the device's buffers, and
 * queuedFrames, which tells how much waits to be played. render cuts a request into pieces that
 * fit the scratch buffer; renderPiece takes samples from the microphone ring, the translation ring
 * or the tone generator and passes them to fill. The mode is an atomic that setMode writes and the
 * callbacks read.
 */
#include "audio/VirtualMicOutput.h"

#include "audio/AudioServer.h"
#include "audio/VirtualDevice.h"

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

// When the server gives no count, the microphone is taken as not in use.
bool virtualMicrophoneInUse() {
    return AudioServer::context().recordersOf(kVirtualSourceName).value_or(0) > 0;
}

VirtualMicOutput::VirtualMicOutput(std::shared_ptr<AudioRing> microphone, QObject* parent)
    : PlaybackOutput("Orvanta virtual microphone"_ba, u"virtual_output"_s,
                     SoundProblem::Device::virtualMicrophone, parent)
    , m_microphone(std::move(microphone)) {}

VirtualMicOutput::~VirtualMicOutput() {
    close();
}

std::optional<QString> VirtualMicOutput::start() {
    if (isRunning())
        return std::nullopt;
    std::string serverError;
    const std::optional<PulseDevice> sink = AudioServer::context().findSink(kVirtualDeviceUID, &serverError);
    // The error text tells a server that did not answer from a sink that is not there; the user
    // reads a different sentence for each.
    if (!sink && !serverError.empty())
        return SoundProblem::reported(SoundProblem::Device::virtualMicrophone,
                                      SoundProblem::Situation::serverDown, serverError);
    if (!sink)
        return SoundProblem::message(SoundProblem::Device::virtualMicrophone,
                                     SoundProblem::Situation::missing);
    const AudioFormat format{sink->sampleRateHz, sink->channels};
    const float rate = float(format.sampleRateHz);
    // Pinned: should the device go away, the stream fails instead of moving the call's audio to the
    // user's speakers.
    const auto error = open(
        QByteArray::fromStdString(sink->name), format, true,
        [this, rate](std::span<const AudioBuffer> buffers, qint64 frames) { render(buffers, frames, rate); },
        [this] { return queuedFrames(); });
    if (error)
        return SoundProblem::reported(SoundProblem::Device::virtualMicrophone,
                                      SoundProblem::situationOf(error->code), error->message);
    return std::nullopt;
}

void VirtualMicOutput::stop() {
    if (isRunning())
        close();
}

void VirtualMicOutput::enqueueTranslation(QByteArrayView pcm, quint32 sampleRateHz) {
    enqueue(pcm, sampleRateHz);
}

void VirtualMicOutput::setMode(Mode mode) {
    // Stored before resume, so that a stream set going again already finds the new mode. In off,
    // queuedFrames is 0 and the stream may have paused.
    m_mode.store(Mode::Value(mode), std::memory_order_relaxed);
    resume();
}

std::int64_t VirtualMicOutput::queuedFrames() {
    switch (mode()) {
    case Mode::off:
    case Mode::listenOnly:
        return 0;
    case Mode::twoWay:
        return std::int64_t(ring().available());
    case Mode::passthrough:
    case Mode::tone:
        // The microphone is written on the loop thread, which cannot resume the stream: never paused.
        return std::numeric_limits<std::int64_t>::max();
    }
    return 0;
}

void VirtualMicOutput::clearTranslation() {
    ring().clear();
    dropConverter();
}

void VirtualMicOutput::render(std::span<const AudioBuffer> buffers, qint64 frames, float deviceRateHz) {
    // Read once, so that all pieces of this request use the same mode even if setMode runs
    // meanwhile.
    const Mode mode = this->mode();
    if (mode == Mode::off || mode == Mode::listenOnly) {
        for (const AudioBuffer& buffer : buffers) {
            if (buffer.data)
                std::fill(buffer.data, buffer.data + std::max<qint64>(buffer.capacity, 0), 0.0f);
        }
        return;
    }
    const qint64 scratchFrames = qint64(scratch().size());
    // With a scratch of 4096 frames, a request for 10000 is rendered as 4096, 4096 and 1808. The
    // scratch must hold at least one frame, or offset would not advance.
    for (qint64 offset = 0; offset < frames; offset += scratchFrames)
        renderPiece(buffers, offset, std::min(scratchFrames, frames - offset), mode, deviceRateHz);
}

void VirtualMicOutput::renderPiece(std::span<const AudioBuffer> buffers, qint64 offset, qint64 frames,
                                   Mode mode, float deviceRateHz) {
    float* samples = scratch().data();
    switch (mode) {
    case Mode::passthrough: {
        const qint64 waiting = m_microphone->available();
        // At 48000 Hz the lead is 48000 * 30 / 1000 = 1440 frames; until that many wait, the piece
        // is silence.
        if (!m_microphoneFlowing)
            m_microphoneFlowing = waiting >= qint64(deviceRateHz) * kMicrophoneLeadMs / 1000;
        if (m_microphoneFlowing) {
            // Decides about the next piece, while this one is read either way. With 1000 frames
            // waiting and 1024 asked for, the flag drops and the following pieces stay silent
            // until the lead has built up again.
            m_microphoneFlowing = waiting >= frames;
            m_microphone->read(samples, frames);
        } else {
            std::fill(samples, samples + frames, 0.0f);
        }
        break;
    }
    case Mode::twoWay:
        ring().read(samples, frames);
        break;
    case Mode::tone: {
        // 2π × 440 Hz; the phase wraps at 2π and carries over between callbacks and runs.
        const float step = 2764.6013f / deviceRateHz;
        for (qint64 i = 0; i < frames; ++i) {
            samples[i] = std::sin(m_phase) * kToneAmplitude;
            m_phase += step;
            // One subtraction is enough because the step stays below 2π at device rates above 440
            // Hz. At 48000 Hz it is about 0.0576, some 109 samples a cycle.
            if (m_phase > 6.283185f)
                m_phase -= 6.283185f;
        }
        break;
    }
    case Mode::off:
    case Mode::listenOnly:
        // render has already written silence for these modes, so there is nothing to fill.
        return;
    }
    fill(buffers, offset, samples, frames);
}

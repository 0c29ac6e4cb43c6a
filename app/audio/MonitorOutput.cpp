#include "audio/MonitorOutput.h"

#include "audio/AudioServer.h"
#include "audio/VirtualDevice.h"
#include "support/Localization.h"
#include "support/Log.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

MonitorOutput::MonitorOutput(QObject* parent)
    : PlaybackOutput("Orvanta translation"_ba, u"monitor"_s, SoundProblem::Device::output, parent) {}

MonitorOutput::~MonitorOutput() {
    close();
}

std::optional<QString> MonitorOutput::start(double sourceRateHz) {
    if (isRunning())
        return std::nullopt;
    const auto sourceSampleRateHz = quint32(std::lround(sourceRateHz));
    std::string serverError;
    std::optional<PulseDevice> sink;
    if (!m_device.isEmpty())
        sink = AudioServer::context().findSink(m_device.toStdString(), &serverError);
    if (!sink && serverError.empty())
        sink = AudioServer::context().findSink({}, &serverError);
    if (!sink && !serverError.empty())
        return SoundProblem::reported(SoundProblem::Device::output, SoundProblem::Situation::serverDown,
                                      serverError);
    if (!sink)
        return SoundProblem::message(SoundProblem::Device::output, SoundProblem::Situation::missing);
    const AudioFormat format{sink->sampleRateHz, sink->channels};
    if (!makeConverter(sourceSampleRateHz, format))
        return L(u"output_converter_failed", Log::describe(double(format.sampleRateHz)));
    m_sourceSampleRateHz.store(sourceSampleRateHz, std::memory_order_relaxed);
    // A block converted while the previous run stopped may have landed after its clear.
    ring().clear();
    // Not pinned: on the default, playback follows the user when the default device changes; on a chosen
    // device that goes away, the server moves it to the default rather than ending it.
    const QByteArray device =
        m_device.isEmpty() || sink->name != m_device.toStdString() ? QByteArray() : m_device;
    const auto error = open(
        device, format, false,
        [this](std::span<const AudioBuffer> buffers, qint64 frames) { render(buffers, frames); },
        [this] { return std::int64_t(ring().available()); });
    if (error) {
        dropConverter();
        return SoundProblem::reported(SoundProblem::Device::output, SoundProblem::situationOf(error->code),
                                      error->message);
    }
    Log::write(u"monitor_started",
               {{u"device_rate"_s, double(format.sampleRateHz)},
                {u"device"_s, device.isEmpty() ? u"default"_s : QString::fromUtf8(device)}});
    return std::nullopt;
}

std::optional<QString> MonitorOutput::reopen() {
    if (!isRunning())
        return std::nullopt;
    const quint32 rate = m_sourceSampleRateHz.load(std::memory_order_relaxed);
    stop();
    return start(rate);
}

std::vector<PulseDevice> MonitorOutput::outputDevices() {
    std::vector<PulseDevice> sinks = AudioServer::context().sinks();
    std::erase_if(sinks, [](const PulseDevice& sink) {
        return sink.name == kVirtualDeviceUID || sink.name.starts_with("orvanta_capture_");
    });
    return sinks;
}

void MonitorOutput::enqueue(const QByteArray& pcm) {
    PlaybackOutput::enqueue(pcm, m_sourceSampleRateHz.load(std::memory_order_relaxed));
}

void MonitorOutput::stop() {
    if (!isRunning())
        return;
    close();
    dropConverter();
    ring().clear();
    Log::write(u"monitor_stopped");
}

void MonitorOutput::render(std::span<const AudioBuffer> buffers, qint64 frames) {
    const float volume = m_volume.load(std::memory_order_relaxed);
    std::vector<float>& scratch = this->scratch();
    const qint64 scratchFrames = qint64(scratch.size());
    // The device may ask for more than the scratch holds: render in pieces, each at its frame offset.
    for (qint64 offset = 0; offset < frames; offset += scratchFrames) {
        const qint64 count = std::min(scratchFrames, frames - offset);
        ring().read(scratch.data(), count);
        for (qint64 i = 0; i < count; ++i)
            scratch[size_t(i)] *= volume;
        fill(buffers, offset, scratch.data(), count);
    }
}

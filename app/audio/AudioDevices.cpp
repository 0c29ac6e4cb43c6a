#include "audio/AudioDevices.h"

#include "audio/AudioRouter.h"
#include "audio/AudioServer.h"
#include "audio/MicrophoneChoice.h"
#include "audio/MicrophoneUplink.h"
#include "audio/MonitorOutput.h"
#include "support/Localization.h"
#include "support/Log.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

bool sameDevices(const std::vector<PulseDevice>& a, const std::vector<PulseDevice>& b) {
    return std::ranges::equal(a, b, [](const PulseDevice& x, const PulseDevice& y) {
        return x.name == y.name && x.description == y.description && x.loudspeakers == y.loudspeakers;
    });
}

} // namespace

AudioDevices::AudioDevices(MonitorOutput& monitor, MicrophoneUplink& uplink, AudioRouter& router,
                           QObject* parent)
    : QObject(parent)
    , m_monitor(monitor)
    , m_uplink(uplink)
    , m_router(router) {}

void AudioDevices::chooseOutput(const QByteArray& name) {
    m_output = {name, QString::fromUtf8(name), true};
    follow(m_output, m_outputs);
    m_monitor.setDevice(name);
    reopenOutput();
    followEchoReference();
    updateNotice();
}

void AudioDevices::cancelEcho(bool onSpeakers) {
    m_onSpeakers = onSpeakers;
    followEchoReference();
}

const PulseDevice* AudioDevices::outputInUse() const {
    const std::string name =
        m_output.name.isEmpty() || !m_output.present ? m_defaultOutput : m_output.name.toStdString();
    const auto found =
        std::ranges::find_if(m_outputs, [&](const PulseDevice& device) { return device.name == name; });
    return found != m_outputs.end() ? &*found : nullptr;
}

bool AudioDevices::outputOnLoudspeakers() const {
    const PulseDevice* output = outputInUse();
    return output && output->loudspeakers;
}

void AudioDevices::followEchoReference() {
    QByteArray reference;
    if (m_onSpeakers) {
        const PulseDevice* output = outputInUse();
        // While the server is away or lists nothing, the streams reopen on their own: keep what they record.
        if (!output && !m_uplink.echoReference().isEmpty())
            return;
        // The server's name for the default sink's monitor follows the default when the output is unlisted.
        reference = output && !output->monitorSource.empty()
                        ? QByteArray::fromStdString(output->monitorSource)
                        : "@DEFAULT_MONITOR@"_ba;
    }
    if (const std::optional<QString> failure = m_uplink.setEchoReference(reference))
        Q_EMIT failed(*failure);
}

void AudioDevices::chooseMicrophone(const QByteArray& name) {
    m_microphone = {name, QString::fromUtf8(name), true};
    follow(m_microphone, m_microphones);
    std::optional<QString> failure = m_uplink.setPreferredDevice(name);
    if (std::optional<QString> routed = m_router.setPreferredMicrophone(name))
        failure = std::move(routed);
    if (failure)
        Q_EMIT failed(*failure);
    updateNotice();
}

void AudioDevices::refresh() {
    std::vector<PulseDevice> outputs = MonitorOutput::outputDevices();
    std::vector<PulseDevice> microphones = MicrophoneChoice::inputs();
    if (const std::optional<PulseContext::Defaults> defaults = AudioServer::context().defaults())
        m_defaultOutput = defaults->sink;
    const bool listed = !sameDevices(outputs, m_outputs) || !sameDevices(microphones, m_microphones);
    m_outputs = std::move(outputs);
    m_microphones = std::move(microphones);
    if (follow(m_output, m_outputs))
        reopenOutput();
    if (follow(m_microphone, m_microphones))
        reopenMicrophones();
    followEchoReference();
    const QString before = m_notice;
    updateNotice();
    if (listed && before == m_notice)
        Q_EMIT changed();
}

bool AudioDevices::follow(Chosen& chosen, const std::vector<PulseDevice>& devices) {
    if (chosen.name.isEmpty())
        return false;
    const auto found = std::ranges::find_if(
        devices, [&](const PulseDevice& device) { return device.name == chosen.name.toStdString(); });
    if (found != devices.end() && !found->description.empty())
        chosen.description = QString::fromStdString(found->description);
    const bool present = found != devices.end();
    if (present == chosen.present)
        return false;
    chosen.present = present;
    Log::write(present ? u"device_back"_s : u"device_away"_s,
               {{u"device"_s, QString::fromUtf8(chosen.name)}});
    return true;
}

void AudioDevices::reopenOutput() {
    if (const std::optional<QString> failure = m_monitor.reopen())
        Q_EMIT failed(*failure);
}

void AudioDevices::reopenMicrophones() {
    std::optional<QString> failure = m_uplink.reopen();
    if (std::optional<QString> routed = m_router.reopenMicrophone())
        failure = std::move(routed);
    if (failure)
        Q_EMIT failed(*failure);
}

void AudioDevices::updateNotice() {
    QStringList lines;
    for (const Chosen* chosen : {&m_output, &m_microphone}) {
        if (!chosen->name.isEmpty() && !chosen->present)
            lines << L(u"device_fell_back", chosen->description);
    }
    const QString notice = lines.join(u'\n');
    if (notice == m_notice)
        return;
    m_notice = notice;
    Q_EMIT changed();
}

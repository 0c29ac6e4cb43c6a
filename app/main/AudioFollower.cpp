#include "main/AudioFollower.h"

#include "audio/CaptureHost.h"
#include "audio/CaptureHostFeed.h"
#include "audio/MicrophoneUplink.h"
#include "audio/MonitorOutput.h"
#include "control/AppModel.h"
#include "main/Agent.h"
#include "main/VirtualDeviceProbe.h"
#include "support/Localization.h"
#include "support/Log.h"

using namespace Qt::StringLiterals;

namespace {

QList<AudioSettings::Device> settingsDevices(const std::vector<PulseDevice>& devices) {
    QList<AudioSettings::Device> listed;
    for (const PulseDevice& device : devices)
        listed.append({QString::fromStdString(device.name), QString::fromStdString(device.description)});
    return listed;
}

} // namespace

AudioFollower::AudioFollower(Parts parts, QObject* parent)
    : QObject(parent)
    , m_parts(parts)
    , m_devices(parts.monitor, parts.microphone, parts.router) {
    AudioSettings& audio = m_parts.model.audio();
    connect(&m_watch, &SoundServerWatch::programsChanged, this, &AudioFollower::refreshSources);
    connect(&m_watch, &SoundServerWatch::devicesChanged, this, &AudioFollower::devicesChanged);
    connect(&m_program, &CapturedProgram::closed, this, &AudioFollower::programClosed);
    connect(&m_program, &CapturedProgram::returned, this, &AudioFollower::programReturned);
    connect(&m_program, &CapturedProgram::gone, this, &AudioFollower::programGone);
    connect(&m_devices, &AudioDevices::changed, this, &AudioFollower::showDevices);
    connect(&m_devices, &AudioDevices::failed, &m_parts.agent, &Agent::audioFailed);
    connect(&audio, &AudioSettings::outputDeviceChosen, this, [this] {
        m_devices.chooseOutput(m_parts.model.audio().outputDevice().toUtf8());
        m_parts.model.audio().setOutputOnLoudspeakers(m_devices.outputOnLoudspeakers());
    });
    connect(&audio, &AudioSettings::speakersChosen, this,
            [this] { m_devices.cancelEcho(m_parts.model.audio().onSpeakers()); });
    connect(&audio, &AudioSettings::microphoneChosen, this,
            [this] { m_devices.chooseMicrophone(m_parts.model.audio().microphone().toUtf8()); });
    connect(&audio, &AudioSettings::volumeChosen, this, &AudioFollower::applyVolume);
    connect(&audio, &AudioSettings::originalChosen, this, &AudioFollower::applyOriginal);
    connect(&audio, &AudioSettings::virtualMicrophoneRequested, this, [this] {
        m_parts.model.audio().setCreatingVirtualMicrophone(true);
        m_setup.create();
    });
    connect(&m_setup, &VirtualDeviceSetup::finished, this,
            [this](bool ok, const QString&) { virtualMicrophoneCreated(ok); });
    connect(&audio, &AudioSettings::virtualMicrophoneRemovalRequested, this, [this] { m_setup.remove(); });
    connect(&m_setup, &VirtualDeviceSetup::removed, this, [this](bool ok, const QString&) {
        m_parts.model.audio().setVirtualMicrophoneKeptIn(VirtualDeviceSetup::keptIn());
        if (!ok)
            m_parts.model.setErrorText(L(u"virtual_mic_remove_failed"));
        m_parts.deviceProbe.request();
    });
    audio.setVirtualMicrophoneKeptIn(VirtualDeviceSetup::keptIn());
    connect(&m_parts.model, &AppModel::stateChanged, this, &AudioFollower::modelChanged);
    CaptureHost& capture = m_parts.capture;
    MicrophoneUplink& microphone = m_parts.microphone;
    audio.setLevelReaders([&capture] { return capture.level(); },
                          [&microphone] { return microphone.takePeak(); });
    applyVolume();
    m_parts.captureFeed.setOriginal(audio.muteOriginal(), audio.originalLevel());
    m_devices.chooseOutput(audio.outputDevice().toUtf8());
    m_devices.chooseMicrophone(audio.microphone().toUtf8());
    m_devices.refresh();
    showDevices();
    m_devices.cancelEcho(audio.onSpeakers());
    refreshSources();
}

void AudioFollower::refreshSources() {
    m_parts.capture.requestSources([this](const QList<CaptureSource>& sources) { sourcesListed(sources); });
}

void AudioFollower::sourcesListed(const QList<CaptureSource>& sources) {
    QList<AppModel::Source> listed;
    for (const CaptureSource& source : sources)
        listed.append({source.id, source.label, source.active});
    m_parts.model.setSources(listed);
    m_program.offerSources(sources);
}

void AudioFollower::devicesChanged() {
    m_parts.agent.soundServerAnswered();
    m_devices.refresh();
    m_parts.deviceProbe.request();
}

void AudioFollower::showDevices() {
    AudioSettings& audio = m_parts.model.audio();
    audio.setOutputDevices(settingsDevices(m_devices.outputs()));
    audio.setMicrophones(settingsDevices(m_devices.microphones()));
    audio.setNotice(m_devices.notice());
    audio.setOutputOnLoudspeakers(m_devices.outputOnLoudspeakers());
}

// The captured program is followed while listening to it; a new target or the end of listening ends the
// watch.
void AudioFollower::modelChanged() {
    const AppModel& model = m_parts.model;
    if (!model.isRunning()) {
        if (m_program.isWatching())
            m_program.stop();
        return;
    }
    if (m_program.isWaiting())
        return;
    const QString& target = model.captureTarget();
    if (m_program.isWatching() && m_program.target() == target) {
        // A start right after launch may come before the program list, which then names the program.
        m_program.rename(model.captureLabel());
        return;
    }
    if (!m_program.watch(target, model.captureLabel()))
        m_program.stop();
}

// The headphones keep their volume across starts, so the translation's first words already play at it.
void AudioFollower::applyVolume() {
    m_parts.monitor.setVolume(float(m_parts.model.audio().translationVolume()));
}

void AudioFollower::applyOriginal() {
    const AudioSettings& audio = m_parts.model.audio();
    const std::optional<QString> failure =
        m_parts.captureFeed.setOriginal(audio.muteOriginal(), audio.originalLevel());
    if (failure && m_parts.model.isRunning())
        m_parts.agent.translationFailed(*failure, false);
}

void AudioFollower::programClosed(const QString& label) {
    m_parts.translator.pause();
    m_parts.model.setStatus(L(u"program_closed_waiting", label));
}

void AudioFollower::programReturned(const QString& target) {
    m_parts.model.followCaptureTarget(target);
    m_parts.translator.resume(target);
}

void AudioFollower::programGone(const QString& label) {
    m_parts.agent.stopBecause(L(u"program_gone", label));
}

void AudioFollower::virtualMicrophoneCreated(bool ok) {
    m_parts.model.audio().setCreatingVirtualMicrophone(false);
    m_parts.model.audio().setVirtualMicrophoneKeptIn(VirtualDeviceSetup::keptIn());
    if (!ok)
        m_parts.model.setErrorText(L(u"virtual_mic_create_failed"));
    m_parts.deviceProbe.request();
}

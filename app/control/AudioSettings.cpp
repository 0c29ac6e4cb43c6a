#include "control/AudioSettings.h"

#include "support/Settings.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString kOutputDeviceKey = u"output_device"_s;
const QString kMicrophoneKey = u"microphone_device"_s;
const QString kVolumeKey = u"translation_volume"_s;
const QString kMuteOriginalKey = u"mute_original"_s;
const QString kOriginalLevelKey = u"original_level"_s;

// One entry per output device; the system default has its own.
QString speakersKey(const QString& outputDevice) {
    return u"output_on_speakers/"_s + (outputDevice.isEmpty() ? u"default"_s : outputDevice);
}

template <typename T> bool store(T& field, const T& value) {
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace

AudioSettings::AudioSettings(QObject* parent)
    : QObject(parent)
    , m_outputDevice(Settings::string(kOutputDeviceKey).value_or(QString()))
    , m_microphone(Settings::string(kMicrophoneKey).value_or(QString()))
    // A hand-edited or damaged value must never play the translation louder than the slider allows.
    , m_translationVolume(std::clamp(Settings::number(kVolumeKey).value_or(1.0), 0.0, kMaxTranslationVolume))
    , m_muteOriginal(Settings::boolean(kMuteOriginalKey).value_or(false))
    , m_originalLevel(int(std::clamp<qint64>(Settings::integer(kOriginalLevelKey).value_or(kMaxOriginalLevel),
                                             0, kMaxOriginalLevel))) {}

void AudioSettings::setOutputDevice(const QString& name) {
    const bool speakers = onSpeakers();
    if (!store(m_outputDevice, name))
        return;
    Settings::set(kOutputDeviceKey, name);
    Q_EMIT changed();
    Q_EMIT outputDeviceChosen();
    if (onSpeakers() != speakers)
        Q_EMIT speakersChosen();
}

bool AudioSettings::onSpeakers() const {
    return Settings::boolean(speakersKey(m_outputDevice)).value_or(m_outputOnLoudspeakers);
}

void AudioSettings::setOnSpeakers(bool onSpeakers) {
    const bool before = this->onSpeakers();
    Settings::set(speakersKey(m_outputDevice), onSpeakers);
    if (onSpeakers == before)
        return;
    Q_EMIT changed();
    Q_EMIT speakersChosen();
}

void AudioSettings::setOutputOnLoudspeakers(bool loudspeakers) {
    const bool before = onSpeakers();
    if (!store(m_outputOnLoudspeakers, loudspeakers) || onSpeakers() == before)
        return;
    Q_EMIT changed();
    Q_EMIT speakersChosen();
}

void AudioSettings::setMicrophone(const QString& name) {
    if (!store(m_microphone, name))
        return;
    Settings::set(kMicrophoneKey, name);
    Q_EMIT changed();
    Q_EMIT microphoneChosen();
}

void AudioSettings::setTranslationVolume(double volume) {
    if (!store(m_translationVolume, std::clamp(volume, 0.0, kMaxTranslationVolume)))
        return;
    Settings::set(kVolumeKey, m_translationVolume);
    Q_EMIT changed();
    Q_EMIT volumeChosen();
}

void AudioSettings::setMuteOriginal(bool mute) {
    if (!store(m_muteOriginal, mute))
        return;
    Settings::set(kMuteOriginalKey, mute);
    Q_EMIT changed();
    Q_EMIT originalChosen();
}

void AudioSettings::setOriginalLevel(int percent) {
    if (!store(m_originalLevel, std::clamp(percent, 0, kMaxOriginalLevel)))
        return;
    Settings::set(kOriginalLevelKey, m_originalLevel);
    Q_EMIT changed();
    Q_EMIT originalChosen();
}

void AudioSettings::setOutputDevices(const QList<Device>& devices) {
    if (store(m_outputDevices, devices))
        Q_EMIT changed();
}

void AudioSettings::setMicrophones(const QList<Device>& devices) {
    if (store(m_microphones, devices))
        Q_EMIT changed();
}

void AudioSettings::setNotice(const QString& text) {
    if (store(m_notice, text))
        Q_EMIT changed();
}

void AudioSettings::setCreatingVirtualMicrophone(bool creating) {
    if (store(m_creating, creating))
        Q_EMIT changed();
}

void AudioSettings::setLevelReaders(LevelReader inbound, LevelReader outbound) {
    m_inbound = std::move(inbound);
    m_outbound = std::move(outbound);
}

void AudioSettings::requestVirtualMicrophone() {
    if (m_creating)
        return;
    Q_EMIT virtualMicrophoneRequested();
}

void AudioSettings::setVirtualMicrophoneKeptIn(const QString& path) {
    if (store(m_keptIn, path))
        Q_EMIT changed();
}

void AudioSettings::requestVirtualMicrophoneRemoval() {
    if (!m_creating)
        Q_EMIT virtualMicrophoneRemovalRequested();
}

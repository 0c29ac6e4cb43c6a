#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

// The user's audio choices and what the sound server offers for them: output device and microphone
// ("" is the system default, followed when it changes), the translation's volume, the mute and the level of
// the original meeting audio, the devices present, a notice when a chosen device is away, and the live levels
// the meters read. The controller reacts to the *Chosen signals; the window reads and writes the rest.
//
// Threads: main thread only. Setters that change a published field emit changed() after storing; the
// levels emit nothing (the meters read them while shown, so a hidden window costs nothing).
class AudioSettings : public QObject {
    Q_OBJECT
public:
    struct Device {
        QString name;
        QString description;
        friend bool operator==(const Device&, const Device&) = default;
    };
    static constexpr int kMaxOriginalLevel = 100;
    // The translation volume's range, as the slider offers it.
    static constexpr double kMaxTranslationVolume = 2.0;

    explicit AudioSettings(QObject* parent = nullptr);

    const QString& outputDevice() const { return m_outputDevice; }
    void setOutputDevice(const QString& name);
    const QString& microphone() const { return m_microphone; }
    void setMicrophone(const QString& name);
    // The headphones' gain on the translation, 0 to kMaxTranslationVolume.
    double translationVolume() const { return m_translationVolume; }
    void setTranslationVolume(double volume);
    // The user does not hear the original meeting audio while it is translated; wins over the level.
    bool muteOriginal() const { return m_muteOriginal; }
    void setMuteOriginal(bool mute);
    // Percent of the original meeting audio the user still hears while it is translated.
    int originalLevel() const { return m_originalLevel; }
    void setOriginalLevel(int percent);
    // The user hears the output on loudspeakers (so two-way takes their echo out of the microphone), not
    // on headphones: the user's choice for the chosen output device, remembered per device, else what the
    // sound server says of the output in use.
    bool onSpeakers() const;
    void setOnSpeakers(bool onSpeakers);
    // What the sound server says: the output in use plays on loudspeakers.
    void setOutputOnLoudspeakers(bool loudspeakers);

    const QList<Device>& outputDevices() const { return m_outputDevices; }
    void setOutputDevices(const QList<Device>& devices);
    const QList<Device>& microphones() const { return m_microphones; }
    void setMicrophones(const QList<Device>& devices);
    // Why a chosen device is not the one playing or recording (it went away); empty when all is as chosen.
    const QString& notice() const { return m_notice; }
    void setNotice(const QString& text);
    // The virtual microphone is being created.
    bool creatingVirtualMicrophone() const { return m_creating; }
    void setCreatingVirtualMicrophone(bool creating);
    void requestVirtualMicrophone();
    // The sound server's file that brings the virtual microphone back at every login; empty when none.
    const QString& virtualMicrophoneKeptIn() const { return m_keptIn; }
    void setVirtualMicrophoneKeptIn(const QString& path);
    // Takes the virtual microphone and its file away (the window's undo of creating it).
    void requestVirtualMicrophoneRemoval();

    // Peaks 0..1 of the meeting audio and of the microphone since the last reading; 0 without a reader.
    // Read only by a shown meter, so nothing is measured for a hidden window.
    using LevelReader = std::function<float()>;
    void setLevelReaders(LevelReader inbound, LevelReader outbound);
    float inboundLevel() const { return m_inbound ? m_inbound() : 0.0f; }
    float outboundLevel() const { return m_outbound ? m_outbound() : 0.0f; }

Q_SIGNALS:
    void changed();
    void outputDeviceChosen();
    void microphoneChosen();
    void volumeChosen();
    // The original's mute or level changed.
    void originalChosen();
    // onSpeakers() changed, by the user's choice, another output or what the server says of it.
    void speakersChosen();
    void virtualMicrophoneRequested();
    void virtualMicrophoneRemovalRequested();

private:
    QString m_outputDevice;
    QString m_microphone;
    double m_translationVolume = 1.0;
    bool m_muteOriginal = false;
    int m_originalLevel = kMaxOriginalLevel;
    QString m_keptIn;
    bool m_outputOnLoudspeakers = false;
    QList<Device> m_outputDevices;
    QList<Device> m_microphones;
    QString m_notice;
    bool m_creating = false;
    LevelReader m_inbound;
    LevelReader m_outbound;
};

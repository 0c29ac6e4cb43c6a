#pragma once

#include "sound/PulseDevice.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <vector>

class AudioRouter;
class MicrophoneUplink;
class MonitorOutput;

// The user's output device and microphone: what the sound server offers, and the chosen ones followed as
// they come and go. A chosen device that goes away leaves its streams on the system default (the server
// moves them) and a notice says so; when it is back the streams move to it again and the notice goes.
//
// Threads: main thread only. refresh() and the choices wait (bounded) for the sound server.
class AudioDevices : public QObject {
    Q_OBJECT
public:
    AudioDevices(MonitorOutput& monitor, MicrophoneUplink& uplink, AudioRouter& router,
                 QObject* parent = nullptr);

    // Empty: the system default.
    void chooseOutput(const QByteArray& name);
    void chooseMicrophone(const QByteArray& name);
    // On speakers the microphone's uplink takes the echo of what the output plays out; on headphones not.
    void cancelEcho(bool onSpeakers);
    // Lists the devices again and follows the chosen ones; at launch and on every device change.
    void refresh();
    // Whether the output in use (the chosen one, else the system's) plays on loudspeakers, by what the
    // sound server says of its port.
    bool outputOnLoudspeakers() const;

    const std::vector<PulseDevice>& outputs() const { return m_outputs; }
    const std::vector<PulseDevice>& microphones() const { return m_microphones; }
    // Why a chosen device is not in use; empty when all is as chosen.
    const QString& notice() const { return m_notice; }

Q_SIGNALS:
    // The lists or the notice changed.
    void changed();
    // A device could not be opened again; the user-facing reason.
    void failed(const QString& message);

private:
    struct Chosen {
        QByteArray name;
        // Its description when last seen, for the notice.
        QString description;
        bool present = true;
    };
    // Notes whether `chosen` is in `devices`; true when that changed.
    static bool follow(Chosen& chosen, const std::vector<PulseDevice>& devices);
    void reopenOutput();
    void reopenMicrophones();
    void updateNotice();
    // The output in use, when listed.
    const PulseDevice* outputInUse() const;
    void followEchoReference();

    MonitorOutput& m_monitor;
    MicrophoneUplink& m_uplink;
    AudioRouter& m_router;
    Chosen m_output;
    Chosen m_microphone;
    std::vector<PulseDevice> m_outputs;
    std::vector<PulseDevice> m_microphones;
    std::string m_defaultOutput;
    bool m_onSpeakers = false;
    QString m_notice;
};

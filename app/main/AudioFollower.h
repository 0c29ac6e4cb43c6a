#pragma once

#include "audio/AudioDevices.h"
#include "audio/CapturedProgram.h"
#include "audio/SoundServerWatch.h"
#include "audio/VirtualDeviceSetup.h"

#include <QObject>

class Agent;
class AppModel;
class AudioRouter;
class CaptureHost;
class CaptureHostFeed;
class MicrophoneUplink;
class MonitorOutput;
class Translator;
class VirtualDeviceProbe;

// Keeps the controller's picture of the sound server live: the capture sources (listed when built, without
// waiting) and the virtual device follow the server's events (the refresh button stays for the impatient);
// the user's output device, microphone, translation volume and original level follow their choice (the one
// route from AudioSettings to the devices); the captured program's end pauses the translation until the same
// program plays again, or ends listening after a minute; the virtual microphone is created on request. Main
// thread only.
class AudioFollower : public QObject {
    Q_OBJECT
public:
    struct Parts {
        Agent& agent;
        AppModel& model;
        Translator& translator;
        CaptureHost& capture;
        CaptureHostFeed& captureFeed;
        AudioRouter& router;
        MonitorOutput& monitor;
        MicrophoneUplink& microphone;
        VirtualDeviceProbe& deviceProbe;
    };

    explicit AudioFollower(Parts parts, QObject* parent = nullptr);

    // Lists the programs afresh; the model gets them when the capture host answers.
    void refreshSources();

private:
    void sourcesListed(const QList<CaptureSource>& sources);
    void devicesChanged();
    void modelChanged();
    void applyVolume();
    void applyOriginal();
    void programClosed(const QString& label);
    void programReturned(const QString& target);
    void programGone(const QString& label);
    void showDevices();
    void virtualMicrophoneCreated(bool ok);

    Parts m_parts;
    SoundServerWatch m_watch;
    CapturedProgram m_program;
    AudioDevices m_devices;
    VirtualDeviceSetup m_setup;
};

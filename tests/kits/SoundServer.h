#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <vector>

// A private sound server for one test process, so tests that add or remove devices, or kill the server,
// cannot disturb each other or the rest of the suite. Its kind follows ORVANTA_SOUND_SERVER: "pulseaudio"
// (the default) or "pipewire" (PipeWire + WirePlumber + pipewire-pulse, headless). With `standard`
// devices it mirrors scripts/test-services: default sink "orvanta_test_speakers", null sink
// "orvanta_test_mic" whose monitor is remapped as the default source "orvanta_test_mic_in".
// It points PULSE_SERVER of this process (and so of the tools it starts) at itself; stopped by pid.
class SoundServer {
public:
    enum class Kind { pulseaudio, pipewire };
    enum class Devices { standard, none };

    static Kind kind();
    static QString kindName();

    // `pulseScript`: a PulseAudio script the daemon also runs at start, as a login session's default.pa
    // would include it (PipeWire reads its drop-ins from XDG_CONFIG_HOME on its own).
    explicit SoundServer(Devices devices = Devices::standard, const QString& pulseScript = {});
    ~SoundServer();
    SoundServer(const SoundServer&) = delete;
    SoundServer& operator=(const SoundServer&) = delete;

    // Empty when the server is up with its devices, else why not.
    QString error() const { return m_error; }
    // Kills the process the clients talk to (the PulseAudio daemon, or pipewire-pulse) without warning.
    void kill();
    // Stops the process the clients talk to (the PulseAudio daemon, or pipewire-pulse), as a restart of
    // the user's sound service does; start() brings it back with the same devices and defaults.
    // start() returns empty when the server is up again, else why not.
    void stop();
    QString start();
    // kill(), then start(); false (see error()) when the server does not come back.
    bool restart();

    // Runs a tool (pactl, paplay, ...) to its end (bounded). Its exit code, -1 when it did not finish.
    static int run(const QString& program, const QStringList& arguments, QByteArray* output = nullptr);
    static QString scriptPath(const QString& name);

private:
    bool startPulseAudio(Devices devices, const QString& pulseScript);
    bool startPipeWire(Devices devices);
    // pipewire-pulse with the devices, on a running PipeWire and WirePlumber.
    bool startPipeWirePulse(Devices devices);
    void stopAll();
    QProcess* launch(const QString& program, const QStringList& arguments);
    bool waitUntilAnswering();
    bool startServer();

    QTemporaryDir m_folder;
    std::vector<std::unique_ptr<QProcess>> m_processes;
    QProcess* m_pulseProcess = nullptr;
    QString m_error;
    QByteArray m_previousPulseServer;
    Devices m_devices;
    QString m_pulseScript;
};

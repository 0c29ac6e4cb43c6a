#pragma once

#include "EventLoopWait.h"

#include <QByteArray>
#include <QJsonArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

// Helpers for the capture suites: real players (paplay), the sound server's state (pactl), tones made
// with sox, and the analysis of captured 24 kHz s16le PCM.
namespace CaptureTestKit {

using namespace std::chrono_literals;

// "pipewire" when the suite runs against pipewire-pulse, else "pulseaudio".
QString soundServer();
bool onPipeWire();

// A WAV tone (stereo, 48 kHz, both channels at `amplitude` of full scale) of `frequencyHz` (0 = digital
// silence) lasting `seconds`, made once.
QString toneFile(int frequencyHz, int seconds = 30, double amplitude = 0.5);
QString hostPath();

// Amplitude (0..1) of the `frequencyHz` component of s16le mono PCM at `rateHz` (Goertzel).
double toneAmplitude(const QByteArray& pcm, double frequencyHz, int rateHz = 24000);
double peak(const QByteArray& pcm);

// pactl -f json list <what>; an empty array on failure.
QJsonArray pactlList(const QString& what);
// The sink name each sink input of process `pid` plays on (several when it has several streams).
QStringList sinksOfProcess(qint64 pid);
// Runs pactl with `arguments`; its standard output.
QByteArray pactl(const QStringList& arguments);

// A child process that is killed (SIGKILL) and reaped when this goes away.
class Child {
public:
    Child(const QString& program, const QStringList& arguments, const QStringList& extraEnvironment = {});
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    qint64 pid() const { return m_process.processId(); }
    QProcess& process() { return m_process; }
    bool started() const { return m_started; }

private:
    QProcess m_process;
    bool m_started = false;
};

// paplay of a tone; `sink` empty = the default sink.
std::unique_ptr<Child> play(int frequencyHz, const QString& sink = {}, const QString& clientName = {});

// A private null sink for one test (at `rateHz`, the server's default when 0), unloaded (by its module
// index) at the end.
class ScratchSink {
public:
    explicit ScratchSink(const QString& name, int rateHz = 0);
    ~ScratchSink();
    QString name() const { return m_name; }
    bool loaded() const { return m_module >= 0; }

private:
    QString m_name;
    int m_module = -1;
};

// Records a sink's monitor as 24 kHz s16le mono through parec while it lives.
class MonitorRecorder {
public:
    explicit MonitorRecorder(const QString& sink);
    // The PCM recorded since the last take().
    QByteArray take();

private:
    std::unique_ptr<Child> m_parec;
};

// The capture host as a child with its outputs collected; at 24 kHz unless the arguments name a rate.
class Host {
public:
    explicit Host(const QStringList& arguments);
    ~Host();

    QProcess& process() { return m_process; }
    qint64 pid() const { return m_process.processId(); }
    // Collects pending output; returns the PCM so far (kept).
    const QByteArray& pcm();
    // Event lines so far.
    QStringList events();
    bool waitForEvent(const QString& contains, std::chrono::milliseconds timeout = 8s);
    // PCM collected from now on for `duration` of real audio (bounded wait).
    QByteArray collect(std::chrono::milliseconds duration);
    bool waitForExit(std::chrono::milliseconds timeout = 5s);
    void terminate();

private:
    QProcess m_process;
    QByteArray m_pcm;
    QByteArray m_errors;
};

} // namespace CaptureTestKit

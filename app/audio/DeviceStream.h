#pragma once

#include "audio/AudioFormat.h"
#include "sound/PulseStream.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <chrono>
#include <cstdint>
#include <optional>

// One of the application's device streams (headphones, virtual microphone, microphone) on the
// application's sound-server connection. A lost stream reopens on its own when the server comes back;
// the log shows "<kind>_lost" and "<kind>_recovered". When it cannot, "<kind>_failed" is logged and
// `failed` is emitted once; the stream is then stopped. Gaps the server played because our audio came
// too late are logged as "<kind>_underrun" with the run's total, at most once a second and at stop.
//
// Threads: created, started, stopped and destroyed on its owner's thread; the signals arrive there.
// The render and capture functions run on the sound server's loop thread (see PulseStream).
class DeviceStream : public QObject {
    Q_OBJECT
public:
    // `name` is what the server shows for the stream; `kind` names it in the log ("monitor", ...).
    DeviceStream(QByteArray name, QString kind, QObject* parent = nullptr);
    ~DeviceStream() override;

    // `device` empty: the default device. `queued` (loop lock held): the frames waiting to be played; the
    // stream may pause while there are none, until resume(). Return the error when the stream did not
    // come up.
    std::optional<PulseStream::Error> startPlayback(const QByteArray& device, AudioFormat format, bool pinned,
                                                    PulseStream::RenderFunction render,
                                                    std::function<std::int64_t()> queued);
    std::optional<PulseStream::Error> startRecord(const QByteArray& device, AudioFormat format,
                                                  PulseStream::CaptureFunction capture);
    void stop();
    // After queueing audio for a playback (any thread but the loop thread).
    void resume() { m_stream.resume(); }
    // Started and not stopped or failed (running or reopening).
    bool isActive() const { return m_stream.isActive(); }
    AudioFormat format() const { return m_format; }

Q_SIGNALS:
    // Running again after a loss; what was queued for the lost stream is stale.
    void recovered();
    // `serverCode`: the libpulse error of the last attempt (its text is in the log).
    void failed(int serverCode);

private:
    static PulseStream::Setup setupFor(const QByteArray& device, AudioFormat format);
    // Runs `report` on the owner's thread, telling it whether the stream was started or stopped since
    // (the log keeps every report; the signals go out only for the current run).
    void post(std::function<void(bool current)> report);
    // Loop thread, lock held.
    void onUnderrun(std::uint64_t total);
    void logUnderruns(std::uint64_t total);

    QString m_kind;
    AudioFormat m_format;
    // Bumped under the loop lock by every stop (and so every start); a report of an earlier run is dropped.
    quint64 m_run = 0;
    // Guarded by the loop lock.
    std::uint64_t m_underruns = 0;
    std::uint64_t m_underrunsLogged = 0;
    std::chrono::steady_clock::time_point m_underrunLoggedAt;
    PulseStream m_stream;
};

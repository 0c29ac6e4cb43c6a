#pragma once

#include "audio/AudioFormat.h"
#include "audio/PulseContext.h"

#include <QByteArray>
#include <QObject>

#include <functional>
#include <optional>
#include <pulse/stream.h>

// RAII over one float playback or record stream of the shared PulseContext.
//
// Threads and locks:
// - Constructed, started, stopped and destroyed on one thread (the owner's, normally the main thread),
//   never on the loop thread. start and stop take the loop lock; start waits (bounded) for the stream.
// - The render and capture functions run on the loop thread with the loop lock held. They may only
//   touch rings and atomics: no allocation, no waiting, no Qt objects.
// - When the server drops a running stream (server lost, device removed, stream killed) `failed` is
//   emitted on the owner's thread; the stream is then already disconnected.
class PulseStream : public QObject {
    Q_OBJECT
public:
    // Fills `frames` interleaved frames of the stream's format.
    using RenderFunction = std::function<void(float* interleaved, qint64 frames)>;
    // Receives `frames` interleaved frames of the stream's format.
    using CaptureFunction = std::function<void(const float* interleaved, qint64 frames)>;

    struct Error {
        int code = 0;
        QString message;
    };

    // Largest block handed to a render function at once; a larger server request is split.
    static constexpr qint64 kMaxRenderFrames = 4096;
    // Live speech: fragments of about 20 ms; playback keeps about 40 ms queued at the server.
    static constexpr int kFragmentMs = 20;
    static constexpr int kPlaybackTargetMs = 40;
    static constexpr std::chrono::milliseconds kStartTimeout{5000};

    // `name` is what the server shows for the stream (media.name).
    explicit PulseStream(QByteArray name, QObject* parent = nullptr);
    ~PulseStream() override;

    // Plays on the sink `device` (empty: the default sink, following it when it changes) in `format`.
    // `pinned` keeps the stream on that device: when the device goes away the stream fails instead of
    // moving elsewhere. Returns the error when the stream did not come up.
    std::optional<Error> startPlayback(const QByteArray& device, AudioFormat format, bool pinned,
                                       RenderFunction render);
    // Records from the source `device` (empty: the default source) in `format`.
    std::optional<Error> startRecord(const QByteArray& device, AudioFormat format, CaptureFunction capture);
    // Disconnects; nothing when not started.
    void stop();
    bool isActive() const { return m_stream != nullptr; }
    AudioFormat format() const { return m_format; }

Q_SIGNALS:
    void failed(const QString& reason);

private:
    std::optional<Error> connect(pa_stream_direction_t direction, const QByteArray& device,
                                 AudioFormat format, bool pinned);
    void release();
    static void onState(pa_stream* stream, void* userdata);
    static void onWrite(pa_stream* stream, size_t bytes, void* userdata);
    static void onRead(pa_stream* stream, size_t bytes, void* userdata);

    PulseContext& m_pulse;
    QByteArray m_name;
    AudioFormat m_format;
    RenderFunction m_render;
    CaptureFunction m_capture;
    // Guarded by the loop lock.
    pa_stream* m_stream = nullptr;
    // Set once the stream was ready; a later failure is then reported. Guarded by the loop lock.
    bool m_running = false;
    // Counts starts and stops, so a failure report of an earlier run is dropped. Guarded by the loop lock.
    quint64 m_generation = 0;
};

#pragma once

#include "audio/PlaybackOutput.h"
#include "control/Mode.h"

#include <atomic>
#include <memory>
#include <optional>

// Index of the virtual device's sink, or nothing when it is not installed or the server is unreachable.
// Waits (bounded) for the server: not for the sound server's loop thread.
std::optional<quint32> virtualDeviceID();
// Some program (a meeting) records from the virtual microphone. Waits (bounded) for the server.
bool virtualMicrophoneInUse();

// Speaks into the meeting through the virtual device: per `mode` it renders the microphone ring
// (pass-through), a 440 Hz test tone, the outbound translation (the base's ring), or silence.
//
// Threads: as PlaybackOutput; start, stop, mode changes and clearTranslation on the main thread;
// enqueueTranslation on the thread that delivers the outbound engine's audio. The tone phase and the
// pass-through's lead belong to the render callback.
class VirtualMicOutput : public PlaybackOutput {
    Q_OBJECT
public:
    static constexpr float kToneAmplitude = 0.25f;

    // `microphone` is the ring the pass-through's microphone capture writes.
    explicit VirtualMicOutput(std::shared_ptr<AudioRing> microphone, QObject* parent = nullptr);
    // Stops the stream before the render callback's members go.
    ~VirtualMicOutput() override;

    // Nothing when started (or already running), else the user's sentence: the device is missing or the
    // stream cannot start.
    std::optional<QString> start();
    // Nothing when not running. Rings, converter and tone phase stay as they are.
    void stop() override;

    Mode mode() const { return Mode(m_mode.load(std::memory_order_relaxed)); }
    void setMode(Mode mode);

    // 16-bit mono PCM at `sampleRateHz`. Ignored when not running; the first call after a start or
    // clearTranslation() fixes the converter's source rate.
    void enqueueTranslation(QByteArrayView pcm, quint32 sampleRateHz);
    void clearTranslation();
    // Drops the translation not yet played; the converter stays. Any thread.
    void dropQueuedTranslation() { ring().clear(); }

    // The render callback for a device at `deviceRateHz`.
    void render(std::span<const AudioBuffer> buffers, qint64 frames, float deviceRateHz);

    float phase() const { return m_phase; }

private:
    // Loop lock held: the frames waiting to be played in this mode; while there are none the stream may
    // pause until more is queued.
    std::int64_t queuedFrames();
    void renderPiece(std::span<const AudioBuffer> buffers, qint64 offset, qint64 frames, Mode mode,
                     float deviceRateHz);

    // The microphone comes in fragments of about 20 ms while the device asks every few milliseconds:
    // pass-through reads only once this much waits, and again after the ring ran dry, so that a fragment
    // arrives before the last one is used up instead of the meeting hearing holes.
    static constexpr int kMicrophoneLeadMs = 30;

    std::shared_ptr<AudioRing> m_microphone;
    bool m_microphoneFlowing = false; // render callback only
    float m_phase = 0.0f;
    std::atomic<Mode::Value> m_mode{Mode::off};
};

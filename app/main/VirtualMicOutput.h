#pragma once

#include "audio/AudioBuffer.h"
#include "audio/AudioRing.h"
#include "audio/DeviceStream.h"
#include "audio/DownlinkConverter.h"
#include "audio/VirtualDevice.h"
#include "control/Mode.h"

#include <QByteArrayView>
#include <QObject>

#include <atomic>
#include <memory>
#include <optional>
#include <span>
#include <vector>

// Index of the virtual device's sink, or nothing when it is not installed or the server is unreachable.
// Waits (bounded) for the server: not for the sound server's loop thread.
std::optional<quint32> virtualDeviceID();

// Speaks into the meeting through the virtual device: per `mode` it renders the microphone ring
// (pass-through), a 440 Hz test tone, the outbound translation, or silence.
//
// Threads: start, stop, mode changes and clearTranslation on the main thread; enqueueTranslation on the
// thread that delivers the outbound engine's audio; render on the sound server's loop thread. The rings'
// locks are the only locks; the tone phase belongs to the render callback.
class VirtualMicOutput : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kTranslationRingCapacity = 384000;
    static constexpr float kToneAmplitude = 0.25f;

    // `ring` is the microphone ring shared with MicrophoneInput.
    explicit VirtualMicOutput(std::shared_ptr<AudioRing> ring, QObject* parent = nullptr);
    ~VirtualMicOutput() override;

    // Nothing when running. Throws Failure when the device is missing or the stream cannot start.
    void start();
    // Nothing when not running. Rings, converter and tone phase stay as they are.
    void stop();
    bool isRunning() const { return m_running.load(std::memory_order_acquire); }

    Mode mode() const { return Mode(m_mode.load(std::memory_order_relaxed)); }
    void setMode(Mode mode);
    // The device's rate of the current or last run; 0 before the first start.
    quint32 deviceSampleRateHz() const { return m_deviceRateHz.load(std::memory_order_acquire); }

    // 16-bit mono PCM at `sampleRateHz`. Ignored when not running; the first call after a start or
    // clearTranslation() fixes the converter's source rate.
    void enqueueTranslation(QByteArrayView pcm, quint32 sampleRateHz);
    void clearTranslation();
    // Drops the translation not yet played; the converter stays. Any thread.
    void dropQueuedTranslation() { m_translationRing.clear(); }

    // The render callback for a device at `deviceRateHz`.
    void render(std::span<const AudioBuffer> buffers, qint64 frames, float deviceRateHz);
    // Writes `frames` mono samples into every buffer: each sample on every channel of its frame, as far
    // as the buffer has room. Buffers without data are skipped.
    static void fill(std::span<const AudioBuffer> buffers, const float* samples, qint64 frames);

    float phase() const { return m_phase; }

Q_SIGNALS:
    // The device stream was lost and did not come back within a few seconds; the output is stopped.
    void failed(const QString& message);

private:
    void onStreamFailed(const QString& reason);
    // Loop lock held: the frames waiting to be played in this mode; while there are none the stream may
    // pause until more is queued.
    std::int64_t queuedFrames() const;
    void renderPiece(std::span<const AudioBuffer> buffers, qint64 offset, qint64 frames, Mode mode,
                     float deviceRateHz);

    std::shared_ptr<AudioRing> m_ring;
    AudioRing m_translationRing{kTranslationRingCapacity};
    std::atomic<std::shared_ptr<DownlinkConverter>> m_translationDownlink;
    float m_phase = 0.0f;
    std::atomic<bool> m_running{false};
    std::atomic<Mode::Value> m_mode{Mode::off};
    std::atomic<quint32> m_deviceRateHz{0};
    DeviceStream m_stream;
    std::vector<float> m_scratch;
};

#pragma once

#include "audio/AudioBuffer.h"
#include "audio/AudioRing.h"
#include "audio/DeviceStream.h"
#include "audio/DownlinkConverter.h"

#include <QByteArrayView>
#include <QObject>

#include <atomic>
#include <memory>
#include <span>
#include <vector>

// Plays the inbound translation on the default output device at an adjustable volume. Engine PCM is
// converted to the device rate on the producer's thread and waits in a ring for the render callback.
//
// Threads: start, stop and volume changes on the main thread; enqueue on the thread that delivers the
// engine's audio; render on the sound server's loop thread. The ring's lock is the only lock.
class MonitorOutput : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kRingCapacity = 384000;

    explicit MonitorOutput(QObject* parent = nullptr);
    ~MonitorOutput() override;

    // Nothing when already running. Throws Failure when no converter fits the device or the stream
    // cannot start.
    void start(quint32 sourceSampleRateHz);
    // 16-bit mono little-endian PCM at the source rate. Ignored when not running.
    void enqueue(QByteArrayView pcm);
    // Stops playback and drops what is queued. Nothing when not running.
    void stop();

    bool isRunning() const { return m_running.load(std::memory_order_acquire); }
    float volume() const { return m_volume.load(std::memory_order_relaxed); }
    void setVolume(float volume) { m_volume.store(volume, std::memory_order_relaxed); }

    // Device-rate samples waiting to be played.
    AudioRing& ring() { return m_ring; }

    // The render callback: `frames` frames of the ring, scaled by the volume, into every buffer.
    void render(std::span<const AudioBuffer> buffers, qint64 frames);

Q_SIGNALS:
    // The device stream was lost and did not come back within a few seconds; the output is stopped.
    void failed(const QString& message);

private:
    void onStreamFailed(const QString& reason);

    AudioRing m_ring{kRingCapacity};
    std::atomic<std::shared_ptr<DownlinkConverter>> m_downlink;
    std::atomic<bool> m_running{false};
    std::atomic<float> m_volume{1.0f};
    DeviceStream m_stream;
    std::vector<float> m_scratch;
};

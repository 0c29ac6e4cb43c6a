#pragma once

#include "audio/PlaybackOutput.h"
#include "translation/PlaybackSink.h"

#include <atomic>

// Plays the inbound translation on the default output device at an adjustable volume, kept across starts.
//
// Threads: as PlaybackOutput; start, stop and volume changes on the main thread.
class MonitorOutput : public PlaybackOutput, public PlaybackSink {
    Q_OBJECT
public:
    explicit MonitorOutput(QObject* parent = nullptr);
    // Stops the stream before the render callback's members go.
    ~MonitorOutput() override;

    // Nothing when already running. The user-facing failure when no converter fits the device or the stream
    // cannot start.
    std::optional<QString> start(double sourceSampleRateHz) override;
    // 16-bit mono little-endian PCM at the source rate. Ignored when not running.
    void enqueue(const QByteArray& pcm) override;
    void dropQueued() override { ring().clear(); }
    // Stops playback and drops what is queued. Nothing when not running.
    void stop() override;
    // The device to play on from the next start on: a sink's name, or empty for the system default (followed
    // when it changes). A sink that is not there plays on the default instead.
    void setDevice(const QByteArray& name) { m_device = name; }
    const QByteArray& device() const { return m_device; }
    // A running output starts again on the chosen device, or the default when it is away. Fails as start
    // does (the output is then stopped).
    std::optional<QString> reopen();
    // The sinks a user may play on: every sink but Orvanta's own (the virtual device, capture sinks).
    // Waits (bounded) for the sound server.
    static std::vector<PulseDevice> outputDevices();

    float volume() const { return m_volume.load(std::memory_order_relaxed); }
    void setVolume(float volume) { m_volume.store(volume, std::memory_order_relaxed); }

    // The render callback: `frames` frames of the ring, scaled by the volume, into every buffer.
    void render(std::span<const AudioBuffer> buffers, qint64 frames);

private:
    std::atomic<float> m_volume{1.0f};
    std::atomic<quint32> m_sourceSampleRateHz{0};
    QByteArray m_device;
};

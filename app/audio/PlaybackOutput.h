#pragma once

#include "audio/AudioBuffer.h"
#include "audio/AudioRing.h"
#include "audio/DeviceStream.h"
#include "audio/DownlinkConverter.h"
#include "audio/SoundProblem.h"

#include <QByteArrayView>
#include <QObject>

#include <atomic>
#include <memory>
#include <optional>
#include <span>
#include <vector>

// A playback stream fed with translated speech: engine PCM is converted to the device rate on the
// producer's thread and waits in a ring for the render callback. The base of the headphones
// (MonitorOutput) and the virtual microphone (VirtualMicOutput), which decide what each callback plays.
//
// Threads: open, close and clearing the converter on the owner's thread, where `failed` arrives; enqueue
// on the thread that delivers the engine's audio; render on the sound server's loop thread. The ring's
// lock is the only lock.
class PlaybackOutput : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kRingCapacity = 384000;

    ~PlaybackOutput() override;

    // Stops playing; what else stops with it is the output's (also when the stream is lost for good).
    // Nothing when not running.
    virtual void stop() = 0;
    bool isRunning() const { return m_running.load(std::memory_order_acquire); }
    // The device's rate of the current or last run; 0 before the first start.
    quint32 deviceSampleRateHz() const { return m_deviceRateHz.load(std::memory_order_acquire); }
    // Device-rate samples waiting to be played.
    AudioRing& ring() { return m_ring; }

    // Writes `frames` mono samples into every buffer from frame `offset` on: each sample on every channel
    // of its frame, as far as the buffer has room. Buffers without data are skipped.
    static void fill(std::span<const AudioBuffer> buffers, qint64 offset, const float* samples,
                     qint64 frames);

Q_SIGNALS:
    // The device stream was lost and did not come back within a few seconds; the output is stopped.
    void failed(const QString& message);

protected:
    // `device`: whose message is reported when the stream is lost for good.
    PlaybackOutput(QByteArray streamName, QString kind, SoundProblem::Device device, QObject* parent);

    // Starts playing on `device` (the default sink when empty; `pinned` never moves elsewhere). `render`
    // fills one callback's interleaved floats; `queued` (loop lock held) counts what waits, and the stream
    // may pause while it is 0 until more is enqueued.
    std::optional<PulseStream::Error> open(const QByteArray& device, AudioFormat format, bool pinned,
                                           std::function<void(std::span<const AudioBuffer>, qint64)> render,
                                           std::function<std::int64_t()> queued);
    void close();
    // Converts with the current converter, made for `sourceSampleRateHz` when there is none yet.
    void enqueue(QByteArrayView pcm, quint32 sourceSampleRateHz);
    // A converter from `sourceSampleRateHz` to the device format; false when none fits.
    bool makeConverter(quint32 sourceSampleRateHz, AudioFormat format);
    void dropConverter() { m_downlink.store(nullptr); }
    void resume() { m_stream.resume(); }
    // Up to the scratch's size of frames per piece.
    std::vector<float>& scratch() { return m_scratch; }

private:
    void onStreamFailed(int serverCode);

    AudioRing m_ring{kRingCapacity};
    std::atomic<std::shared_ptr<DownlinkConverter>> m_downlink;
    std::atomic<bool> m_running{false};
    std::atomic<quint32> m_deviceRateHz{0};
    DeviceStream m_stream;
    std::vector<float> m_scratch;
    SoundProblem::Device m_device;
};

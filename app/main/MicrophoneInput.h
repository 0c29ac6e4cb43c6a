#pragma once

#include "audio/AudioRing.h"
#include "audio/DeviceStream.h"

#include <QObject>

#include <atomic>
#include <memory>
#include <vector>

// Records the user's microphone (MicrophoneChoice) into the microphone ring for the pass-through mode.
//
// Threads: start and stop on the main thread; the capture runs on the sound server's loop thread and
// only writes the ring.
class MicrophoneInput : public QObject {
    Q_OBJECT
public:
    // `ring` is the microphone ring shared with VirtualMicOutput.
    explicit MicrophoneInput(std::shared_ptr<AudioRing> ring, QObject* parent = nullptr);
    ~MicrophoneInput() override;

    // Nothing when running. Records at `sampleRateHz` (the server converts), or at the device's own rate
    // when 0. Pass the virtual device's rate so that pass-through keeps its pitch. Throws Failure
    // ("No input device available." without a real input).
    void start(quint32 sampleRateHz = 0);
    // Removes the capture and empties the ring. Nothing when not running.
    void stop();
    bool isRunning() const { return m_running.load(std::memory_order_acquire); }
    // The format of the current or last run.
    AudioFormat format() const { return m_stream.format(); }

Q_SIGNALS:
    // The input stream was lost and did not come back within a few seconds; the input is stopped.
    void failed(const QString& message);

private:
    void capture(const float* interleaved, qint64 frames, quint32 channels);
    void onStreamFailed(const QString& reason);

    std::shared_ptr<AudioRing> m_ring;
    std::atomic<bool> m_running{false};
    DeviceStream m_stream;
    std::vector<float> m_firstChannel;
};

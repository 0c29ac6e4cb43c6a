#pragma once

#include "audio/DeviceStream.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <optional>
#include <vector>

// The user's microphone (MicrophoneChoice) as one record stream whose first channel goes to a consumer:
// the one capture path behind the translator's uplink and the pass-through.
//
// Threads: choose, start and stop on the owner's thread, where `failed` arrives; the consumer runs on the
// sound server's loop thread and only hands the frames on (rings, atomics).
class MicrophoneCapture : public QObject {
    Q_OBJECT
public:
    // Mono frames as the device delivers them.
    using Consumer = std::function<void(const float* samples, qint64 frames)>;
    struct Device {
        QByteArray name;
        AudioFormat format;
    };

    MicrophoneCapture(QByteArray streamName, QString kind, QObject* parent = nullptr);
    ~MicrophoneCapture() override;

    // The microphone to record (`preferred` when it is there, else the system's) and its own format, or
    // nothing with the user-facing reason in `failure`. Waits (bounded) for the sound server.
    static std::optional<Device> choose(QString* failure, const QByteArray& preferred = {});
    // Records `device` at `sampleRateHz` (the server converts; its own rate when 0). The user-facing
    // failure, or empty once it runs.
    QString start(const Device& device, quint32 sampleRateHz, Consumer consumer);
    // Nothing when not running; no consumer call follows.
    void stop();
    bool isRunning() const { return m_running.load(std::memory_order_acquire); }
    // The format of the current or last run.
    AudioFormat format() const { return m_stream.format(); }

Q_SIGNALS:
    // The input stream was lost and did not come back within a few seconds; the capture is stopped.
    void failed(const QString& message);

private:
    void capture(const float* interleaved, qint64 frames, quint32 channels);

    DeviceStream m_stream;
    Consumer m_consumer;
    std::atomic<bool> m_running{false};
    std::vector<float> m_firstChannel;
};

#pragma once

#include "audio/BatchedRing.h"
#include "audio/EchoCanceller.h"
#include "audio/MicrophoneCapture.h"
#include "audio/UplinkConverter.h"
#include "translation/MicrophoneFeed.h"

#include <atomic>
#include <memory>

class QSocketNotifier;

// The translator's microphone: its own MicrophoneCapture, converted once to mono 16-bit PCM at the rate asked
// for. The sound server's loop thread only copies the first channel into a ring and signals; the network
// thread, which sends the audio anyway, converts and delivers: neither conversion nor delivery runs on the
// loop thread or the main thread, and no thread wakes only to hand the audio on.
//
// On speakers it also records what the output plays (its monitor: the meeting and the translation) and
// takes its echo out of the microphone before converting (EchoCanceller, on the network thread); both
// streams then run at the canceller's rate, converted by the server.
class MicrophoneUplink final : public QObject, public MicrophoneFeed {
    Q_OBJECT
public:
    // Most frames handed to the converter at once.
    static constexpr qint64 kBlockFrames = 1024;
    // Least audio sent as one message, however little the microphone's device posts at a time.
    static constexpr qint64 kLeastBlockMs = 10;
    // Both signals' rate while the echo is cancelled: the engines take 16 kHz, so nothing is lost.
    static constexpr int kEchoRateHz = 16000;
    // How often the canceller's own state goes to the event log while it runs.
    static constexpr int kEchoStateEverySeconds = 5;

    explicit MicrophoneUplink(QObject* parent = nullptr);
    ~MicrophoneUplink() override;

    std::optional<QString> start(double sampleRateHz, std::function<void(const QByteArray&)> onPcm) override;
    void stop() override;
    bool isRunning() const { return m_notifier != nullptr; }
    // The microphone to record from the next start on (the system's when empty or away); a running uplink
    // moves to it at once, delivering to the same consumer. Nothing when it records, else the user-facing
    // failure of that move.
    std::optional<QString> setPreferredDevice(const QByteArray& name);
    // A running uplink records anew from the preferred microphone, or the system's when it is away; the
    // failure as start's.
    std::optional<QString> reopen();
    // The source carrying what the speakers play; empty: no echo to cancel (headphones). A running
    // uplink moves to it at once; the failure as setPreferredDevice's.
    std::optional<QString> setEchoReference(const QByteArray& source);
    const QByteArray& echoReference() const { return m_echoReference; }
    bool isCancellingEcho() const { return m_canceller != nullptr; }
    // The loudest sample (0..1) recorded since the last call; any thread.
    float takePeak() { return m_peak.exchange(0.0f, std::memory_order_relaxed); }

Q_SIGNALS:
    // The microphone was lost and did not come back within a few seconds; the uplink is stopped.
    void failed(const QString& message);

private:
    // Network thread: converts and delivers what the ring holds.
    void deliver();
    void convert(const float* samples, qint64 frames);
    QString startEchoReference();
    // Network thread, or any once the notifier is gone.
    void logEchoState(QStringView event);

    MicrophoneCapture m_capture;
    DeviceStream m_reference;
    std::unique_ptr<BatchedRing> m_ring;
    std::unique_ptr<BatchedRing> m_referenceRing;
    std::unique_ptr<EchoCanceller> m_canceller;
    // The canceller's output, reused on the network thread.
    std::vector<float> m_cleaned;
    // Network thread: the frames each stream gave the canceller.
    qint64 m_recordedFrames = 0;
    qint64 m_referenceFrames = 0;
    // Network thread: the canceller's block count at its last state in the log.
    qint64 m_echoStateLoggedAt = 0;
    std::unique_ptr<UplinkConverter> m_converter;
    std::function<void(const QByteArray&)> m_onPcm;
    QByteArray m_preferred;
    QByteArray m_echoReference;
    // Written on the sound server's loop thread, taken by the meter.
    std::atomic<float> m_peak{0.0f};
    // Signalled once the ring holds a block; watched on the network thread.
    int m_wake = -1;
    QSocketNotifier* m_notifier = nullptr;
};

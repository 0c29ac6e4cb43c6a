#pragma once

#include "audio/AudioRing.h"
#include "audio/MicrophoneCapture.h"
#include "audio/VirtualMicOutput.h"
#include "control/Mode.h"

#include <QByteArrayView>
#include <QObject>

#include <memory>
#include <optional>

// Routes the application's own audio by the operating mode: what the virtual microphone carries and
// whether the microphone is passed through to it. The translator's devices are the translator's.
//
// Threads: main thread.
class AudioRouter : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kMicrophoneRingSamples = 192000;

    explicit AudioRouter(QObject* parent = nullptr);
    ~AudioRouter() override;

    // Opens and closes the devices `mode` needs. Nothing when routed, else the user's sentence for the device
    // that could not start; the virtual microphone then carries silence.
    std::optional<QString> route(Mode mode);
    // Everything of ours closed and quiet, the queued translation dropped.
    void restore();

    VirtualMicOutput& output() { return m_output; }
    // The microphone the pass-through records (the system's when empty or away); a running pass-through
    // moves to it at once. Nothing when it records, else the user's sentence for why it cannot any more.
    std::optional<QString> setPreferredMicrophone(const QByteArray& name);
    // A running pass-through records anew from the preferred microphone, or the system's when it is away;
    // the failure as setPreferredMicrophone.
    std::optional<QString> reopenMicrophone();
    bool microphoneRunning() const { return m_microphone.isRunning(); }

Q_SIGNALS:
    // A device of ours (the virtual microphone, the pass-through microphone) was lost for good.
    void failed(const QString& message);

private:
    std::optional<QString> startMicrophone();
    void stopMicrophone();

    std::shared_ptr<AudioRing> m_ring;
    VirtualMicOutput m_output;
    MicrophoneCapture m_microphone;
    QByteArray m_preferredMicrophone;
};

#pragma once

#include "translation/PlaybackSink.h"

#include <QtGlobal>

#include <atomic>

class VirtualMicOutput;

// The outbound lane's playback into the meeting through the virtual microphone. The device itself is the
// router's (it follows the mode); the lane starts and stops only its translation.
//
// Threads: as PlaybackSink.
class VirtualMicSink final : public PlaybackSink {
public:
    explicit VirtualMicSink(VirtualMicOutput& output);

    // Fixes the source rate of what follows; nothing fails here.
    std::optional<QString> start(double sourceSampleRateHz) override;
    void enqueue(const QByteArray& pcm) override;
    void dropQueued() override;
    // The meeting hears nothing more of this run's translation.
    void stop() override;

private:
    VirtualMicOutput& m_output;
    std::atomic<quint32> m_sourceSampleRateHz{0};
};

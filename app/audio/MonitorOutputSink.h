#pragma once

#include "translation/PlaybackSink.h"

class MonitorOutput;

// The inbound lane's playback on the headphones (MonitorOutput). The volume is not the lane's: the output
// keeps the one the user chose across starts.
//
// Threads: as PlaybackSink.
class MonitorOutputSink final : public PlaybackSink {
public:
    explicit MonitorOutputSink(MonitorOutput& output);

    std::optional<QString> start(double sourceSampleRateHz) override;
    void enqueue(const QByteArray& pcm) override;
    void dropQueued() override;
    void stop() override;

private:
    MonitorOutput& m_output;
};

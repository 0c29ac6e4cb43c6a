#pragma once

#include "translation/MonitorSink.h"

class MonitorOutput;

// The translator's headphone output over MonitorOutput.
class MonitorOutputSink final : public MonitorSink {
public:
    explicit MonitorOutputSink(MonitorOutput& output);

    QString start(double sourceSampleRate) override;
    void setVolume(float volume) override;
    void enqueue(const QByteArray& pcm) override;
    void dropQueued() override;
    void stop() override;

private:
    MonitorOutput& m_output;
};

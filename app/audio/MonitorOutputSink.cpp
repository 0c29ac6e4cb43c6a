#include "audio/MonitorOutputSink.h"

#include "audio/MonitorOutput.h"
#include "support/Failure.h"

#include <cmath>

MonitorOutputSink::MonitorOutputSink(MonitorOutput& output)
    : m_output(output) {}

std::optional<QString> MonitorOutputSink::start(double sourceSampleRateHz) {
    try {
        m_output.start(quint32(std::lround(sourceSampleRateHz)));
    } catch (const Failure& failure) {
        return failure.errorDescription();
    }
    return std::nullopt;
}

void MonitorOutputSink::enqueue(const QByteArray& pcm) {
    m_output.enqueue(pcm);
}

void MonitorOutputSink::stop() {
    m_output.stop();
}

void MonitorOutputSink::dropQueued() {
    m_output.ring().clear();
}

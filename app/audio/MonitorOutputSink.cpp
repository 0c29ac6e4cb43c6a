#include "audio/MonitorOutputSink.h"

#include "audio/MonitorOutput.h"
#include "support/Failure.h"

#include <cmath>

MonitorOutputSink::MonitorOutputSink(MonitorOutput& output)
    : m_output(output) {}

QString MonitorOutputSink::start(double sourceSampleRate) {
    try {
        m_output.start(quint32(std::lround(sourceSampleRate)));
    } catch (const Failure& failure) {
        return failure.errorDescription();
    }
    return {};
}

void MonitorOutputSink::setVolume(float volume) {
    m_output.setVolume(volume);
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

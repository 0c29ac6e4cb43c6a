/*
 * Hands the lane's PCM to VirtualMicOutput together with the source rate that start stored. Both
 * stop and dropQueued just clear the queued translation; neither stops the device's stream.
 */
#include "audio/VirtualMicSink.h"

#include "audio/VirtualMicOutput.h"

#include <cmath>

VirtualMicSink::VirtualMicSink(VirtualMicOutput& output)
    : m_output(output) {}

std::optional<QString> VirtualMicSink::start(double sourceSampleRateHz) {
    m_sourceSampleRateHz.store(quint32(std::lround(sourceSampleRateHz)), std::memory_order_relaxed);
    return std::nullopt;
}

void VirtualMicSink::enqueue(const QByteArray& pcm) {
    m_output.enqueueTranslation(pcm, m_sourceSampleRateHz.load(std::memory_order_relaxed));
}

void VirtualMicSink::dropQueued() {
    m_output.dropQueuedTranslation();
}

void VirtualMicSink::stop() {
    m_output.dropQueuedTranslation();
}

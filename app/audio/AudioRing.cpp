#include "audio/AudioRing.h"

#include <algorithm>
#include <cstring>

namespace {

// Copies `count` samples between the ring and a flat buffer, splitting at the end of the storage.
void copyIn(float* storage, qint64 capacity, qint64 index, const float* src, qint64 count) {
    const qint64 start = index % capacity;
    const qint64 first = std::min(count, capacity - start);
    std::memcpy(storage + start, src, size_t(first) * sizeof(float));
    std::memcpy(storage, src + first, size_t(count - first) * sizeof(float));
}

void copyOut(const float* storage, qint64 capacity, qint64 index, float* dst, qint64 count) {
    const qint64 start = index % capacity;
    const qint64 first = std::min(count, capacity - start);
    std::memcpy(dst, storage + start, size_t(first) * sizeof(float));
    std::memcpy(dst + first, storage, size_t(count - first) * sizeof(float));
}

} // namespace

AudioRing::AudioRing(qint64 capacity)
    : m_capacity(std::max<qint64>(capacity, 1))
    , m_storage(new float[size_t(m_capacity)]()) {}

void AudioRing::write(const float* src, qint64 count) {
    if (count <= 0)
        return;
    std::lock_guard guard(m_lock);
    if (m_capacity < (m_writeIndex - m_readIndex) + count)
        m_readIndex = m_writeIndex + count - m_capacity;
    // Of a block longer than the ring only its newest `capacity` samples survive; skip the rest.
    const qint64 skipped = std::max<qint64>(count - m_capacity, 0);
    copyIn(m_storage.get(), m_capacity, m_writeIndex + skipped, src + skipped, count - skipped);
    m_writeIndex += count;
}

void AudioRing::read(float* dst, qint64 count) {
    if (count <= 0)
        return;
    qint64 n = 0;
    {
        std::lock_guard guard(m_lock);
        n = std::min(count, m_writeIndex - m_readIndex);
        copyOut(m_storage.get(), m_capacity, m_readIndex, dst, n);
        m_readIndex += n;
    }
    std::fill(dst + n, dst + count, 0.0f);
}

void AudioRing::clear() {
    std::lock_guard guard(m_lock);
    m_readIndex = m_writeIndex;
}

qint64 AudioRing::available() const {
    std::lock_guard guard(m_lock);
    return m_writeIndex - m_readIndex;
}

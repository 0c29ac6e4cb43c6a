#include "SampleRing.h"

#include <algorithm>
#include <chrono>

SampleRing::SampleRing()
    : m_storage(static_cast<std::size_t>(kCapacity), 0.0f) {}

void SampleRing::write(const float* samples, std::int64_t count) {
    if (count <= 0)
        return;
    {
        std::lock_guard guard(m_lock);
        if (kCapacity < (m_writeIndex - m_readIndex) + count) {
            ++m_overruns;
            m_readIndex = m_writeIndex + count - kCapacity;
        }
        // A single write larger than the ring keeps only its newest samples.
        const std::int64_t skip = std::max<std::int64_t>(0, count - kCapacity);
        for (std::int64_t k = skip; k < count; ++k)
            m_storage[static_cast<std::size_t>((m_writeIndex + k) % kCapacity)] = samples[k];
        m_writeIndex += count;
    }
    m_available.notify_one();
}

std::optional<std::vector<float>> SampleRing::read(std::int64_t max) {
    std::unique_lock guard(m_lock);
    while (m_writeIndex - m_readIndex <= 0) {
        if (m_stopped)
            return std::nullopt;
        m_available.wait_for(guard, std::chrono::milliseconds(250));
    }
    const std::int64_t count = std::min(m_writeIndex - m_readIndex, max);
    std::vector<float> block(static_cast<std::size_t>(count));
    for (std::int64_t i = 0; i < count; ++i)
        block[static_cast<std::size_t>(i)] =
            m_storage[static_cast<std::size_t>((m_readIndex + i) % kCapacity)];
    m_readIndex += count;
    return block;
}

void SampleRing::stop() {
    {
        std::lock_guard guard(m_lock);
        m_stopped = true;
    }
    m_available.notify_one();
}

std::int64_t SampleRing::overruns() const {
    std::lock_guard guard(m_lock);
    return m_overruns;
}

std::int64_t SampleRing::unread() const {
    std::lock_guard guard(m_lock);
    return m_writeIndex - m_readIndex;
}

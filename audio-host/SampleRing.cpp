#include "SampleRing.h"

#include <algorithm>
#include <chrono>

SampleRing::SampleRing()
    : m_storage(static_cast<std::size_t>(kCapacity), 0.0f) {}

void SampleRing::copyIn(std::int64_t index, const float* samples, std::int64_t count) {
    const std::int64_t start = index % kCapacity;
    const std::int64_t first = std::min(count, kCapacity - start);
    std::copy_n(samples, first, m_storage.begin() + start);
    std::copy_n(samples + first, count - first, m_storage.begin());
}

void SampleRing::write(const float* samples, std::int64_t count) {
    if (count <= 0)
        return;
    bool wake = false;
    {
        std::lock_guard guard(m_lock);
        const std::int64_t before = m_writeIndex - m_readIndex;
        if (kCapacity < (m_writeIndex - m_readIndex) + count) {
            ++m_overruns;
            m_readIndex = m_writeIndex + count - kCapacity;
        }
        // A single write larger than the ring keeps only its newest samples.
        const std::int64_t skip = std::max<std::int64_t>(0, count - kCapacity);
        copyIn(m_writeIndex + skip, samples + skip, count - skip);
        m_writeIndex += count;
        const std::int64_t after = m_writeIndex - m_readIndex;
        if (before == 0)
            m_firstUnreadAt = std::chrono::steady_clock::now();
        wake = before < m_wanted && after >= m_wanted;
    }
    if (wake)
        m_available.notify_one();
}

std::optional<std::vector<float>> SampleRing::read(std::int64_t max) {
    return read(max, 1, std::chrono::milliseconds(0));
}

std::optional<std::vector<float>> SampleRing::read(std::int64_t max, std::int64_t atLeast,
                                                   std::chrono::milliseconds gather) {
    std::unique_lock guard(m_lock);
    m_wanted = std::max<std::int64_t>(1, atLeast);
    // Woken only when enough is there (or at stop); a trickle that never gets there is picked up by the
    // next time-out once its first sample has waited `gather`.
    for (;;) {
        const std::int64_t unread = m_writeIndex - m_readIndex;
        if (unread >= m_wanted || (m_stopped && unread > 0))
            break;
        if (m_stopped)
            return std::nullopt;
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(250);
        if (unread > 0) {
            const auto due = m_firstUnreadAt + gather;
            if (std::chrono::steady_clock::now() >= due)
                break;
            until = std::min(until, due);
        }
        m_available.wait_until(guard, until);
    }
    m_wanted = 1;
    const std::int64_t count = std::min(m_writeIndex - m_readIndex, max);
    std::vector<float> block(static_cast<std::size_t>(count));
    const std::int64_t start = m_readIndex % kCapacity;
    const std::int64_t first = std::min(count, kCapacity - start);
    std::copy_n(m_storage.begin() + start, first, block.begin());
    std::copy_n(m_storage.begin(), count - first, block.begin() + first);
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

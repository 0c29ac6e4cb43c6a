#include "audio-host/PcmBlocks.h"

#include <algorithm>

void PcmBlocks::append(const std::int16_t* samples, std::size_t count) {
    m_waiting.insert(m_waiting.end(), samples, samples + count);
}

std::optional<std::vector<std::int16_t>> PcmBlocks::next(bool flush) {
    if (m_waiting.size() < m_minSamples && !flush)
        return std::nullopt;
    const std::size_t size = std::min(m_waiting.size(), kMaxSamples);
    if (size == 0)
        return std::nullopt;
    std::vector<std::int16_t> block(m_waiting.begin(), m_waiting.begin() + static_cast<std::ptrdiff_t>(size));
    m_waiting.erase(m_waiting.begin(), m_waiting.begin() + static_cast<std::ptrdiff_t>(size));
    return block;
}

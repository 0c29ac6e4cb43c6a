#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// Cuts the converted samples into the blocks written on standard output. A block holds at least 10 ms of
// audio (fewer, larger reads for the application) and at most what one pipe write delivers in one piece
// (PIPE_BUF bytes), so a reader never sees half a block.
class PcmBlocks {
public:
    static constexpr std::size_t kMaxSamples = 2048;

    // `minSamples`: 10 ms at the output rate.
    explicit PcmBlocks(std::size_t minSamples = 240)
        : m_minSamples(minSamples) {}

    std::size_t minSamples() const { return m_minSamples; }
    void append(const std::int16_t* samples, std::size_t count);
    // The next block; nothing while fewer than minSamples() wait. With `flush` (the input trickles or
    // paused), whatever waits goes out, so batching never holds audio back for long.
    std::optional<std::vector<std::int16_t>> next(bool flush);
    std::size_t waiting() const { return m_waiting.size(); }

private:
    std::size_t m_minSamples;
    std::vector<std::int16_t> m_waiting;
};

#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// Cuts the converted 24 kHz samples into the blocks written on standard output. A block holds at least
// 10 ms of audio (fewer, larger reads for the application), a whole multiple of 3 samples (the
// application decimates 3:2 per read, so a remainder would be lost at every block's end), and at most
// what one pipe write delivers in one piece (PIPE_BUF bytes), so a reader never sees half a block.
class PcmBlocks {
public:
    static constexpr std::size_t kMinSamples = 240;
    static constexpr std::size_t kMaxSamples = 2046;

    void append(const std::int16_t* samples, std::size_t count);
    // The next block; nothing while fewer than kMinSamples wait. With `flush` (the input trickles or
    // paused), whatever whole multiple of 3 waits goes out, so batching never holds audio back for long.
    std::optional<std::vector<std::int16_t>> next(bool flush);
    std::size_t waiting() const { return m_waiting.size(); }

private:
    std::vector<std::int16_t> m_waiting;
};

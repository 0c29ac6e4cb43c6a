#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

// Standard output as the capture thread writes it. A pipe is written without blocking: blocks the reader
// has no room for wait in a backlog and go first at the next write, so a reader that stalls never holds
// up the sound server's loop. A reader that stays away longer than the backlog holds loses the oldest
// blocks. Anything other than a pipe (a terminal, a file) is written as usual.
// One thread writes.
class PcmPipe {
public:
    // Speech older than this is of no use to a live translation.
    static constexpr std::size_t kBacklogSeconds = 4;

    // `sampleRateHz`: the rate of the samples written, which sizes the backlog.
    PcmPipe(int fd, std::size_t sampleRateHz);

    std::size_t backlogLimitSamples() const { return m_backlogLimitSamples; }

    // Queues `block` behind the backlog and writes what the reader has room for; blocks are written whole
    // (one block is at most one atomic pipe write). False once the reader is gone or the output failed;
    // nothing is written after that.
    bool write(std::vector<std::int16_t> block);

    std::size_t backlogSamples() const { return m_backlogSamples; }
    std::int64_t droppedBlocks() const { return m_droppedBlocks; }

private:
    void dropOldest();

    int m_fd;
    std::size_t m_backlogLimitSamples;
    std::deque<std::vector<std::int16_t>> m_backlog;
    std::size_t m_frontWritten = 0; // bytes of the first block already out (a blocking write cut short)
    std::size_t m_backlogSamples = 0;
    std::int64_t m_droppedBlocks = 0;
    bool m_closed = false;
};

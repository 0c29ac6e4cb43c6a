#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

// Captured mono float samples between the stream thread (write) and the writer thread (read).
// One lock guards everything; write() never waits on anything but that lock and never allocates.
// Sample i of the run lives at storage[i % capacity]; the indices are never wrapped.
class SampleRing {
public:
    static constexpr std::int64_t kCapacity = 192000;

    SampleRing();

    // Appends `count` samples, dropping the oldest unread ones when they do not fit.
    void write(const float* samples, std::int64_t count);
    // The next block of at most `max` samples; waits (in steps of at most 0.25 s) while the ring is empty.
    // Nothing once the ring is stopped and drained.
    std::optional<std::vector<float>> read(std::int64_t max);
    // Like read(), but waits until `atLeast` samples are there, so the reader wakes once per batch instead
    // of once per write. Samples that do not make a batch go out once the first of them has waited
    // `gather` (noticed within 0.25 s); such a short batch means the stream trickles or stopped.
    std::optional<std::vector<float>> read(std::int64_t max, std::int64_t atLeast,
                                           std::chrono::milliseconds gather);
    // Makes read() finish once the ring is empty.
    void stop();

    std::int64_t overruns() const;
    std::int64_t unread() const;

private:
    // Copies `count` (at most kCapacity) samples to sample positions from `index` on, wrapping once.
    void copyIn(std::int64_t index, const float* samples, std::int64_t count);

    mutable std::mutex m_lock;
    // A wake-up may find the ring empty (one read can take several writes); the reader then waits again.
    std::condition_variable m_available;
    std::vector<float> m_storage;
    std::int64_t m_writeIndex = 0;
    std::int64_t m_readIndex = 0;
    std::int64_t m_overruns = 0;
    std::int64_t m_wanted = 1;                             // how many unread samples wake the reader
    std::chrono::steady_clock::time_point m_firstUnreadAt; // when the ring last stopped being empty
    bool m_stopped = false;
};

#pragma once

#include "audio/AudioRing.h"

#include <functional>
#include <vector>

// The ring between a record stream's callback and the thread that passes its audio on. A record stream
// gets whatever its source posts, whatever fragment it asked for: a few frames at a time when another
// program drives the device at a low latency. The reader is woken, and takes audio, only once at least
// `leastFrames` wait, so the audio goes on in blocks, not in crumbs; less waits for the next call.
class BatchedRing {
public:
    // Pieces hold at most `mostFrames`, raised to twice `leastFrames` so that even pieces never fall short.
    BatchedRing(qint64 capacity, qint64 leastFrames, qint64 mostFrames);

    // Writer: true when the reader is due (at least leastFrames wait).
    bool write(const float* samples, qint64 frames);
    // Reader: what waits, in even pieces of leastFrames to mostFrames, once at least leastFrames wait.
    void read(const std::function<void(const float* samples, qint64 frames)>& take);
    qint64 available() const { return m_ring.available(); }

private:
    AudioRing m_ring;
    const qint64 m_leastFrames;
    std::vector<float> m_piece;
};

#include "audio/BatchedRing.h"

#include <algorithm>

BatchedRing::BatchedRing(qint64 capacity, qint64 leastFrames, qint64 mostFrames)
    : m_ring(capacity)
    , m_leastFrames(std::max<qint64>(leastFrames, 1))
    , m_piece(size_t(std::max(mostFrames, 2 * m_leastFrames))) {}

bool BatchedRing::write(const float* samples, qint64 frames) {
    m_ring.write(samples, frames);
    return m_ring.available() >= m_leastFrames;
}

void BatchedRing::read(const std::function<void(const float*, qint64)>& take) {
    // What the writer adds meanwhile waits for its own signal.
    qint64 waiting = m_ring.available();
    if (waiting < m_leastFrames)
        return;
    const qint64 most = qint64(m_piece.size());
    for (qint64 pieces = (waiting + most - 1) / most; pieces > 0; --pieces) {
        const qint64 frames = waiting / pieces;
        waiting -= frames;
        m_ring.read(m_piece.data(), frames);
        take(m_piece.data(), frames);
    }
}

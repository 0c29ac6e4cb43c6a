#pragma once

#include <QtGlobal>

#include <memory>
#include <mutex>

// The float ring between one producer thread and one real-time render callback. Overflow drops the
// oldest samples, underflow reads as silence. Storage is allocated once here; write, read and clear
// never allocate and never wait on anything but the short copy under the lock.
class AudioRing {
public:
    explicit AudioRing(qint64 capacity);
    AudioRing(const AudioRing&) = delete;
    AudioRing& operator=(const AudioRing&) = delete;

    qint64 capacity() const { return m_capacity; }

    void write(const float* src, qint64 count);
    // Fills exactly `count` floats: the queued samples first, zeros for whatever is missing.
    void read(float* dst, qint64 count);
    void clear();
    // Samples waiting to be read.
    qint64 available() const;

private:
    const qint64 m_capacity;
    std::unique_ptr<float[]> m_storage;
    // Totals since creation; sample i lives at m_storage[i % m_capacity]. Guarded by m_lock.
    qint64 m_writeIndex = 0;
    qint64 m_readIndex = 0;
    mutable std::mutex m_lock;
};

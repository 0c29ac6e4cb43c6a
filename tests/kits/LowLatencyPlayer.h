#pragma once

#include <QString>

#include <atomic>
#include <thread>

// A player that asks the sound server for a 10 ms buffer and writes 5 ms at a time, the way a meeting
// program or a game does: the device it plays on then runs at a low latency and posts its audio to
// recorders a few frames at a time. Plays a 1 kHz tone on its own thread until destroyed.
class LowLatencyPlayer {
public:
    explicit LowLatencyPlayer(const QString& device);
    ~LowLatencyPlayer();
    LowLatencyPlayer(const LowLatencyPlayer&) = delete;
    LowLatencyPlayer& operator=(const LowLatencyPlayer&) = delete;

    // Empty once the stream is open, else why it is not.
    QString error() const { return m_error; }

private:
    void play(struct pa_simple* stream);

    QString m_error;
    std::atomic_bool m_stop{false};
    std::thread m_thread;
};

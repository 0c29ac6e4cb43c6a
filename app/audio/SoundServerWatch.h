#pragma once

#include "sound/PulseSubscription.h"

#include <QObject>
#include <QTimer>

#include <atomic>
#include <memory>

// The application's sound server's change events, as Qt signals on the main thread: devices (sinks,
// sources, the defaults) and programs (clients and their playback streams). A burst of events (a program
// opening a stream announces its client, the stream and the stream's changes) is told once, kQuietMs after
// its first event; a reconnection to the server tells both.
//
// Threads: created, used and destroyed on the main thread; the subscription's callback on the sound
// server's loop thread only sets atomic bits and posts.
class SoundServerWatch : public QObject {
    Q_OBJECT
public:
    static constexpr int kQuietMs = 150;

    explicit SoundServerWatch(QObject* parent = nullptr);
    ~SoundServerWatch() override;

Q_SIGNALS:
    void devicesChanged();
    void programsChanged();

private:
    enum Bits : unsigned { kDevices = 1, kPrograms = 2 };
    void deliver();

    std::atomic<unsigned> m_pending{0};
    unsigned m_due = 0;
    QTimer m_quiet;
    std::unique_ptr<PulseSubscription> m_subscription;
};

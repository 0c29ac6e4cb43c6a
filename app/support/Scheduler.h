#pragma once

#include <QDateTime>

#include <chrono>
#include <functional>

// The clock and the delayed work of the logic. Everything that waits (renewals, reconnects, heartbeats,
// cool-downs, retries) goes through one instance, so tests swap in virtual time.
// All members are called on the main thread only.
class Scheduler {
public:
    using TaskId = quint64;
    using Milliseconds = std::chrono::milliseconds;

    virtual ~Scheduler() = default;

    // Monotonic seconds since an arbitrary start; never goes back.
    virtual double monotonicSeconds() const = 0;
    // Wall-clock time, UTC.
    virtual QDateTime now() const = 0;
    // Runs `task` once after `delay` on the main thread. Ids are never 0 and never reused.
    virtual TaskId schedule(Milliseconds delay, std::function<void()> task) = 0;
    // Runs `task` every `interval` until cancelled.
    virtual TaskId scheduleRepeating(Milliseconds interval, std::function<void()> task) = 0;
    // Unknown, finished or already cancelled ids are ignored.
    virtual void cancel(TaskId id) = 0;

    // The process-wide scheduler: a real-time one unless a test installed another.
    static Scheduler& instance();
    // Installs `scheduler` (not owned) as the instance; nullptr restores the real-time one.
    static void setInstance(Scheduler* scheduler);
};

#pragma once

#include "support/Scheduler.h"

#include <map>

// Virtual time for tests: nothing runs until advance() moves the clock past a task's due time.
// Installs itself as Scheduler::instance() for its lifetime.
class ManualScheduler final : public Scheduler {
public:
    ManualScheduler();
    ~ManualScheduler() override;

    double monotonicSeconds() const override;
    QDateTime now() const override;
    TaskId schedule(Milliseconds delay, std::function<void()> task) override;
    TaskId scheduleRepeating(Milliseconds interval, std::function<void()> task) override;
    void cancel(TaskId id) override;

    // Moves time forward, running every task that falls due, in due-time order, each at its own time.
    void advance(Milliseconds delta);
    void advanceSeconds(double seconds);
    // Runs the tasks due now without moving time.
    void runDue() { advance(Milliseconds(0)); }
    int pendingCount() const { return static_cast<int>(m_tasks.size()); }
    Milliseconds elapsed() const { return m_now; }

private:
    struct Task {
        Milliseconds due;
        Milliseconds interval; // zero for one-shot tasks
        std::function<void()> run;
    };

    std::map<TaskId, Task> m_tasks;
    Milliseconds m_now{0};
    QDateTime m_wallStart;
    TaskId m_nextId = 1;
};

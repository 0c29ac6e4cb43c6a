#include "ManualScheduler.h"

#include <cmath>

ManualScheduler::ManualScheduler()
    : m_wallStart(QDateTime(QDate(2025, 3, 1), QTime(9, 15, 42), Qt::UTC)) {
    Scheduler::setInstance(this);
}

ManualScheduler::~ManualScheduler() {
    Scheduler::setInstance(nullptr);
}

double ManualScheduler::monotonicSeconds() const {
    return static_cast<double>(m_now.count()) / 1000.0;
}

QDateTime ManualScheduler::now() const {
    return m_wallStart.addMSecs(m_now.count());
}

Scheduler::TaskId ManualScheduler::schedule(Milliseconds delay, std::function<void()> task) {
    const TaskId id = m_nextId++;
    m_tasks.emplace(id, Task{m_now + std::max(delay, Milliseconds(0)), Milliseconds(0), std::move(task)});
    return id;
}

Scheduler::TaskId ManualScheduler::scheduleRepeating(Milliseconds interval, std::function<void()> task) {
    const TaskId id = m_nextId++;
    const Milliseconds step = std::max(interval, Milliseconds(1));
    m_tasks.emplace(id, Task{m_now + step, step, std::move(task)});
    return id;
}

void ManualScheduler::cancel(TaskId id) {
    m_tasks.erase(id);
}

void ManualScheduler::advance(Milliseconds delta) {
    const Milliseconds target = m_now + delta;
    for (;;) {
        // Earliest due task; ties run in scheduling order (lower id first).
        auto next = m_tasks.end();
        for (auto it = m_tasks.begin(); it != m_tasks.end(); ++it) {
            if (it->second.due <= target && (next == m_tasks.end() || it->second.due < next->second.due))
                next = it;
        }
        if (next == m_tasks.end())
            break;
        m_now = std::max(m_now, next->second.due);
        const auto run = next->second.run;
        if (next->second.interval.count() > 0)
            next->second.due += next->second.interval;
        else
            m_tasks.erase(next);
        run();
    }
    m_now = target;
}

void ManualScheduler::advanceSeconds(double seconds) {
    advance(Milliseconds(static_cast<qint64>(std::llround(seconds * 1000.0))));
}

#include "support/QtScheduler.h"

#include <QTimer>

#include <algorithm>
#include <limits>

QtScheduler::QtScheduler() {
    m_clock.start();
}

double QtScheduler::monotonicSeconds() const {
    return static_cast<double>(m_clock.nsecsElapsed()) / 1e9;
}

QDateTime QtScheduler::now() const {
    return QDateTime::currentDateTimeUtc();
}

Scheduler::TaskId QtScheduler::schedule(Milliseconds delay, std::function<void()> task) {
    return start(delay, false, std::move(task));
}

Scheduler::TaskId QtScheduler::scheduleRepeating(Milliseconds interval, std::function<void()> task) {
    return start(interval, true, std::move(task));
}

void QtScheduler::cancel(TaskId id) {
    if (QTimer* timer = m_timers.take(id)) {
        timer->stop();
        timer->deleteLater();
    }
}

Scheduler::TaskId QtScheduler::start(Milliseconds delay, bool repeating, std::function<void()> task) {
    const TaskId id = m_nextId++;
    auto* timer = new QTimer(this);
    timer->setSingleShot(!repeating);
    timer->setTimerType(Qt::PreciseTimer);
    // A QTimer holds an int of milliseconds (about 24.8 days); a longer delay waits that long instead of
    // wrapping around to a delay that fires at once or never.
    timer->setInterval(
        static_cast<int>(std::clamp<qint64>(delay.count(), 0, std::numeric_limits<int>::max())));
    connect(timer, &QTimer::timeout, this, [this, id, repeating, task = std::move(task)] {
        if (!repeating)
            cancel(id);
        // A task may cancel itself or schedule others; the copy keeps it alive while it runs.
        const auto run = task;
        run();
    });
    m_timers.insert(id, timer);
    timer->start();
    return id;
}

#include "support/QtScheduler.h"

#include <QTimer>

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
    timer->setInterval(static_cast<int>(std::max<qint64>(0, delay.count())));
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

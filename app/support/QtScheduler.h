#pragma once

#include "support/Scheduler.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>

class QTimer;

// Real time, on Qt timers of the thread that owns this object (the main thread).
class QtScheduler final : public QObject, public Scheduler {
public:
    QtScheduler();

    double monotonicSeconds() const override;
    QDateTime now() const override;
    TaskId schedule(Milliseconds delay, std::function<void()> task) override;
    TaskId scheduleRepeating(Milliseconds interval, std::function<void()> task) override;
    void cancel(TaskId id) override;

private:
    TaskId start(Milliseconds delay, bool repeating, std::function<void()> task);

    QElapsedTimer m_clock;
    QHash<TaskId, QTimer*> m_timers;
    TaskId m_nextId = 1;
};

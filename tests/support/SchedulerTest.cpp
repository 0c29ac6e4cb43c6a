#include "ManualScheduler.h"
#include "support/QtScheduler.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <gtest/gtest.h>
#include <limits>

using namespace std::chrono_literals;

TEST(ManualSchedulerTest, RunsTasksInDueOrderAtTheirOwnTime) {
    ManualScheduler scheduler;
    QList<std::pair<int, double>> ran;
    auto record = [&](int id) { return [&, id] { ran.append({id, scheduler.monotonicSeconds()}); }; };
    scheduler.schedule(3000ms, record(3));
    scheduler.schedule(1000ms, record(1));
    const auto cancelled = scheduler.schedule(2000ms, record(2));
    scheduler.cancel(cancelled);
    scheduler.schedule(1000ms, record(4)); // same due time: scheduling order
    scheduler.advance(2500ms);
    EXPECT_EQ(ran, (QList<std::pair<int, double>>{{1, 1.0}, {4, 1.0}}));
    scheduler.advance(500ms);
    EXPECT_EQ(ran.last(), (std::pair<int, double>{3, 3.0}));
    EXPECT_EQ(scheduler.pendingCount(), 0);
}

TEST(ManualSchedulerTest, RepeatingTasksAndTasksScheduledByTasks) {
    ManualScheduler scheduler;
    int beats = 0;
    Scheduler::TaskId beat = 0;
    beat = scheduler.scheduleRepeating(15000ms, [&] {
        if (++beats == 3)
            scheduler.cancel(beat);
    });
    QList<double> chained;
    scheduler.schedule(1000ms, [&] {
        chained.append(scheduler.monotonicSeconds());
        scheduler.schedule(1000ms, [&] { chained.append(scheduler.monotonicSeconds()); });
    });
    scheduler.advanceSeconds(100);
    EXPECT_EQ(beats, 3);
    EXPECT_EQ(chained, (QList<double>{1.0, 2.0}));
    EXPECT_EQ(&Scheduler::instance(), &scheduler);
}

TEST(QtSchedulerTest, RunsOnTheEventLoopAndCancels) {
    QtScheduler scheduler;
    int ran = 0;
    const auto cancelled = scheduler.schedule(0ms, [&] { ran += 100; });
    scheduler.cancel(cancelled);
    QEventLoop loop;
    scheduler.schedule(0ms, [&] {
        ++ran;
        loop.quit();
    });
    loop.exec();
    EXPECT_EQ(ran, 1);
    EXPECT_GE(scheduler.monotonicSeconds(), 0.0);
}

// A QTimer holds an int of milliseconds: longer delays must wait, not wrap around and fire at once.
TEST(QtSchedulerTest, DelaysBeyondWhatATimerHoldsNeverFireEarly) {
    QtScheduler scheduler;
    QList<qint64> ran;
    for (const qint64 delayMs :
         {(qint64(1) << 31), (qint64(1) << 32) + 1, std::numeric_limits<qint64>::max()})
        scheduler.schedule(std::chrono::milliseconds(delayMs), [&ran, delayMs] { ran.append(delayMs); });
    QEventLoop loop;
    scheduler.schedule(20ms, [&] { loop.quit(); });
    loop.exec();
    EXPECT_TRUE(ran.isEmpty()) << ran.size() << " long delays fired at once";
}

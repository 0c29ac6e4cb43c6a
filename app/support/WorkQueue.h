#pragma once

#include <QObject>

#include <deque>
#include <functional>
#include <mutex>

// Work handed to the thread this object lives on, run there one item at a time in the order posted.
// The work travels through a queue under a std::mutex and Qt's event queue carries only a wake-up with no
// data of ours: Qt's own locks are futexes that ThreadSanitizer cannot see, so a functor carried by a
// queued call would look like a race to it, while this hand-off is visible.
class WorkQueue final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Any thread; never blocks on the receiving thread.
    void post(std::function<void()> work);
    // A queue on the application's main thread, for the whole process.
    static WorkQueue& main();

private:
    Q_INVOKABLE void runNext();

    std::mutex m_lock;
    std::deque<std::function<void()>> m_work;
};

#include "support/WorkQueue.h"

#include <QCoreApplication>
#include <QThread>

void WorkQueue::post(std::function<void()> work) {
    {
        const std::lock_guard guard(m_lock);
        m_work.push_back(std::move(work));
    }
    // One wake-up per item keeps the order and runs each item in its own event.
    QMetaObject::invokeMethod(this, "runNext", Qt::QueuedConnection);
}

void WorkQueue::runNext() {
    std::function<void()> work;
    {
        const std::lock_guard guard(m_lock);
        if (m_work.empty())
            return;
        work = std::move(m_work.front());
        m_work.pop_front();
    }
    work();
}

WorkQueue& WorkQueue::main() {
    static WorkQueue* const queue = [] {
        auto* created = new WorkQueue;
        created->moveToThread(QCoreApplication::instance()->thread());
        return created;
    }();
    return *queue;
}

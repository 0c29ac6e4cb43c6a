#include "server/http/HttpWorkers.h"

#include <QMetaObject>

HttpWorkers::HttpWorkers(int count, std::function<void()> atThreadEnd)
    : m_atThreadEnd(std::move(atThreadEnd)) {
    for (int i = 0; i < std::max(count, 1); ++i) {
        auto worker = std::make_unique<Worker>();
        // Qt names the system thread after the object name when it starts.
        worker->thread.setObjectName(QStringLiteral("http-worker-%1").arg(i));
        worker->context = std::make_unique<QObject>();
        worker->context->moveToThread(&worker->thread);
        worker->thread.start();
        m_workers.push_back(std::move(worker));
    }
}

HttpWorkers::~HttpWorkers() {
    m_stopping = true;
    // Queued behind what is waiting (skipped now), so nothing runs on the thread after it.
    for (const std::unique_ptr<Worker>& worker : m_workers) {
        QMetaObject::invokeMethod(
            worker->context.get(),
            [this] {
                m_atThreadEnd();
                QThread::currentThread()->quit();
            },
            Qt::QueuedConnection);
    }
    for (const std::unique_ptr<Worker>& worker : m_workers) {
        worker->thread.wait();
        // Destroyed here, after its thread ended, so nothing of it runs again.
        worker->context.reset();
    }
}

void HttpWorkers::post(std::function<void()> task) {
    // Start the search at a rotating index so equal loads are spread, not piled on the first worker.
    const size_t count = m_workers.size();
    const size_t start = m_next.fetch_add(1, std::memory_order_relaxed) % count;
    Worker* chosen = m_workers[start].get();
    for (size_t i = 1; i < count; ++i) {
        Worker* candidate = m_workers[(start + i) % count].get();
        if (candidate->load.load(std::memory_order_relaxed) < chosen->load.load(std::memory_order_relaxed))
            chosen = candidate;
    }
    chosen->load.fetch_add(1, std::memory_order_relaxed);
    QMetaObject::invokeMethod(
        chosen->context.get(),
        [this, chosen, task = std::move(task)] {
            if (!m_stopping)
                task();
            chosen->load.fetch_sub(1, std::memory_order_relaxed);
        },
        Qt::QueuedConnection);
}

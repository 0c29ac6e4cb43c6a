#pragma once

#include <QObject>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

// A fixed pool of named threads ("http-worker-N"), each running a Qt event loop, so a task may start
// asynchronous Qt work and keep per-thread state (a database connection) for the life of the process.
// post() may be called from any thread; the pool is started and stopped by its owner's thread.
class HttpWorkers {
public:
    // `atThreadEnd` runs on each worker thread as its last task (it closes that thread's database
    // connection, which must not be left to the thread's exit).
    HttpWorkers(int count, std::function<void()> atThreadEnd);
    // Drops the tasks not yet started, runs `atThreadEnd` on every thread and joins them.
    ~HttpWorkers();
    HttpWorkers(const HttpWorkers&) = delete;
    HttpWorkers& operator=(const HttpWorkers&) = delete;

    // Runs `task` on the worker with the fewest tasks waiting or running.
    void post(std::function<void()> task);

private:
    struct Worker {
        QThread thread;
        // Lives in `thread`: queued tasks run there.
        std::unique_ptr<QObject> context;
        std::atomic<int> load{0};
    };
    const std::function<void()> m_atThreadEnd;
    std::vector<std::unique_ptr<Worker>> m_workers;
    std::atomic<unsigned> m_next{0};
    std::atomic<bool> m_stopping{false};
};

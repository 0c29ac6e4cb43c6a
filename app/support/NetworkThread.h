#pragma once

#include <QObject>

#include <functional>

class QThread;
class WorkQueue;

// The one thread that owns every engine socket. Started on first use, it lives until the process ends.
class NetworkThread {
public:
    // Runs `work` on the network thread, later, in the order posted. Safe from any thread; never blocks.
    static void post(std::function<void()> work);
    // Runs `work` on the network thread and returns when it has run. Not from a thread the network
    // thread waits for.
    static void runAndWait(const std::function<void()>& work);
    // An object living on the network thread, as a context for queued calls and timers.
    static QObject* context();
    static bool isCurrent();

private:
    NetworkThread();
    ~NetworkThread();
    static NetworkThread& instance();
    void shutdown();

    QThread* m_thread;
    WorkQueue* m_context;
};

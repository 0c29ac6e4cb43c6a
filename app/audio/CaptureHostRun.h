#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <sys/types.h>
#include <thread>
#include <variant>

class QObject;

// One launched capture host: its two pipes, a reader thread and the wait for its exit.
// The reader thread calls the callbacks in stream order; after detach() returns none is called again.
// With an `outputContext`, standard output is read on that object's thread instead (where its audio is
// wanted, so no thread wakes only to hand it on), and `exited` comes from there after the last of it.
// A detached child gets SIGTERM at once and SIGKILL (logged as "capture_host_killed") if it is still
// running `killDelay` later. The thread always reaps the child; the destructor waits for that.
class CaptureHostRun {
public:
    struct Callbacks {
        std::function<void(const QByteArray&)> standardOutput; // reader thread, or outputContext's
        std::function<void(const QByteArray&)> standardError;  // reader thread
        std::function<void()> exited; // reader thread (or outputContext's), after both pipes ended
        std::function<void()> killed; // reader thread, when a detached child had to be killed (SIGKILL)
        // Where standard output is read and `exited` reported, when not on the reader thread.
        QObject* outputContext = nullptr;
    };

    // The run, or the description of why the launch failed.
    static std::variant<std::shared_ptr<CaptureHostRun>, QString>
    launch(const QString& program, const QStringList& arguments, Callbacks callbacks,
           std::chrono::milliseconds killDelay = std::chrono::seconds(1));

    ~CaptureHostRun();
    CaptureHostRun(const CaptureHostRun&) = delete;
    CaptureHostRun& operator=(const CaptureHostRun&) = delete;

    void detach();
    pid_t pid() const { return m_pid; }
    bool finished() const { return m_finished.load(); }

private:
    CaptureHostRun(pid_t pid, int standardOutput, int standardError, Callbacks callbacks,
                   std::chrono::milliseconds killDelay);
    // Guards deliveries against detach(); shared with the output watch, which a queued last read may
    // keep after the run is gone.
    struct Gate {
        std::mutex lock;
        bool detached = false;
    };
    class OutputWatch;

    void readLoop();
    void sendSignal(int signal) const;
    bool deliver(const std::function<void(const QByteArray&)>& callback, const QByteArray& bytes);
    void reportExit();

    const pid_t m_pid;
    int m_standardOutput;
    int m_standardError;
    int m_wake;
    int m_pidFd;
    Callbacks m_callbacks;
    std::chrono::milliseconds m_killDelay;
    std::shared_ptr<Gate> m_gate; // its lock is held while a callback runs; detach() takes it
    std::shared_ptr<OutputWatch> m_outputWatch;
    std::atomic<bool> m_finished{false};
    std::thread m_thread;
};

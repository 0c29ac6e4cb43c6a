#pragma once

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// The log's serial queue: one named thread that owns the open file.
class LogWriter {
public:
    static LogWriter& shared();
    ~LogWriter();

    LogWriter(const LogWriter&) = delete;
    LogWriter& operator=(const LogWriter&) = delete;

    // Runs the open steps on the writer thread and returns when they are done.
    void open(const QString& path, qint64 maxBytesAtStart);
    // Queues bytes for the file; returns at once. Dropped when no file is open.
    void append(QByteArray line);
    // Returns when everything queued before the call has been written.
    void flush();

private:
    LogWriter();
    void run();
    void post(std::function<void()> task);
    void openOnThread(const QString& path, qint64 maxBytesAtStart);

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_tasks;
    bool m_stopping = false;
    int m_fd = -1; // touched by the writer thread only
    std::thread m_thread;
};

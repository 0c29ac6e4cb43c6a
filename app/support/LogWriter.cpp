#include "support/LogWriter.h"

#include "support/Paths.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <future>
#include <pthread.h>
#include <unistd.h>

LogWriter& LogWriter::shared() {
    static LogWriter writer;
    return writer;
}

LogWriter::LogWriter()
    : m_thread([this] { run(); }) {}

LogWriter::~LogWriter() {
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
    if (m_fd >= 0)
        ::close(m_fd);
}

void LogWriter::run() {
    pthread_setname_np(pthread_self(), "orvanta.log");
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_tasks.empty(); });
            if (m_tasks.empty())
                return; // stopping, and every queued line is written
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
        }
        task();
    }
}

void LogWriter::post(std::function<void()> task) {
    {
        const std::lock_guard lock(m_mutex);
        m_tasks.push_back(std::move(task));
    }
    m_wake.notify_one();
}

void LogWriter::open(const QString& path, qint64 maxBytesAtStart) {
    std::promise<void> done;
    post([&] {
        openOnThread(path, maxBytesAtStart);
        done.set_value();
    });
    done.get_future().wait();
}

void LogWriter::openOnThread(const QString& path, qint64 maxBytesAtStart) {
    // Every failure here only means that nothing gets logged. The log names the user's meetings and
    // account events, so it is the owner's alone.
    QString ignored;
    Paths::makePrivateFolder(QFileInfo(path).absolutePath(), &ignored);
    const QFileInfo info(path);
    if (info.exists() && info.size() > maxBytesAtStart)
        QFile::remove(path);
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
}

void LogWriter::append(QByteArray line) {
    post([this, line = std::move(line)] {
        if (m_fd < 0)
            return;
        qsizetype written = 0;
        while (written < line.size()) {
            const ssize_t n =
                ::write(m_fd, line.constData() + written, static_cast<size_t>(line.size() - written));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return;
            written += n;
        }
    });
}

void LogWriter::flush() {
    std::promise<void> done;
    post([&] { done.set_value(); });
    done.get_future().wait();
}

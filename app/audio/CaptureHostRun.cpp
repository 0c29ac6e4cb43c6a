#include "audio/CaptureHostRun.h"

#include "support/Log.h"

#include <QFile>
#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

using namespace Qt::StringLiterals;

namespace {

void closeFd(int& fd) {
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

int openPidFd(pid_t pid) {
#ifdef SYS_pidfd_open
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
    return -1;
#endif
}

} // namespace

// Standard output on the output context's thread. Level-triggered: what the child wrote before the
// notifier existed is read at once.
class CaptureHostRun::OutputWatch {
public:
    OutputWatch(int fd, std::shared_ptr<Gate> gate, std::function<void(const QByteArray&)> callback)
        : m_fd(fd)
        , m_gate(std::move(gate))
        , m_callback(std::move(callback)) {
        ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) | O_NONBLOCK);
    }

    // Context thread.
    static void watch(const std::shared_ptr<OutputWatch>& self) {
        self->m_notifier = new QSocketNotifier(qintptr(self->m_fd), QSocketNotifier::Read);
        QObject::connect(self->m_notifier, &QSocketNotifier::activated, self->m_notifier,
                         [raw = self.get()] { raw->readOnce(); });
    }

    // Context thread, once the child is reaped: reads what is left, stops watching, then `exited`.
    void finish(const std::function<void()>& exited) {
        while (m_fd >= 0 && readOnce()) {
        }
        delete std::exchange(m_notifier, nullptr);
        closeFd(m_fd);
        std::lock_guard guard(m_gate->lock);
        if (!m_gate->detached && exited)
            exited();
    }

private:
    // False at the end of the pipe or when nothing is waiting.
    bool readOnce() {
        const ssize_t got = ::read(m_fd, m_buffer.data(), m_buffer.size());
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            return errno == EINTR;
        if (got <= 0) {
            // The end, for ever readable: only the exit's finish() reads again.
            if (m_notifier)
                m_notifier->setEnabled(false);
            return false;
        }
        std::lock_guard guard(m_gate->lock);
        if (!m_gate->detached && m_callback)
            m_callback(QByteArray(m_buffer.data(), qsizetype(got)));
        return true;
    }

    int m_fd;
    std::shared_ptr<Gate> m_gate;
    std::function<void(const QByteArray&)> m_callback;
    QSocketNotifier* m_notifier = nullptr;
    std::array<char, 65536> m_buffer{};
};

void CaptureHostRun::sendSignal(int signal) const {
    // Through the pidfd the signal can only reach this child, even once its pid is reaped and reused.
#ifdef SYS_pidfd_send_signal
    if (m_pidFd >= 0) {
        ::syscall(SYS_pidfd_send_signal, m_pidFd, signal, nullptr, 0);
        return;
    }
#endif
    ::kill(m_pid, signal);
}

std::variant<std::shared_ptr<CaptureHostRun>, QString>
CaptureHostRun::launch(const QString& program, const QStringList& arguments, Callbacks callbacks,
                       std::chrono::milliseconds killDelay) {
    int output[2];
    int error[2];
    if (::pipe2(output, O_CLOEXEC) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    if (::pipe2(error, O_CLOEXEC) != 0) {
        const int code = errno;
        ::close(output[0]);
        ::close(output[1]);
        return QString::fromLocal8Bit(std::strerror(code));
    }
    const QByteArray path = QFile::encodeName(program);
    std::vector<QByteArray> storage{path};
    for (const QString& argument : arguments)
        storage.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& item : storage)
        argv.push_back(item.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, error[1], STDERR_FILENO);
    // The child starts with default signal handling, whatever this process blocks or ignores.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (const int signal : {SIGPIPE, SIGTERM, SIGINT, SIGHUP})
        sigaddset(&defaults, signal);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, path.constData(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(output[1]);
    ::close(error[1]);
    if (spawned != 0) {
        ::close(output[0]);
        ::close(error[0]);
        return QString::fromLocal8Bit(std::strerror(spawned));
    }
    QObject* const outputContext = callbacks.outputContext;
    std::shared_ptr<CaptureHostRun> run(
        new CaptureHostRun(pid, outputContext ? -1 : output[0], error[0], std::move(callbacks), killDelay));
    if (outputContext) {
        auto watch =
            std::make_shared<OutputWatch>(output[0], run->m_gate, std::move(run->m_callbacks.standardOutput));
        run->m_outputWatch = watch;
        QMetaObject::invokeMethod(
            outputContext, [watch] { OutputWatch::watch(watch); }, Qt::QueuedConnection);
    }
    run->m_thread = std::thread([raw = run.get()] {
        pthread_setname_np(pthread_self(), "capture-reader");
        raw->readLoop();
    });
    return run;
}

CaptureHostRun::CaptureHostRun(pid_t pid, int standardOutput, int standardError, Callbacks callbacks,
                               std::chrono::milliseconds killDelay)
    : m_pid(pid)
    , m_standardOutput(standardOutput)
    , m_standardError(standardError)
    , m_wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
    , m_pidFd(openPidFd(pid))
    , m_callbacks(std::move(callbacks))
    , m_killDelay(killDelay)
    , m_gate(std::make_shared<Gate>()) {}

CaptureHostRun::~CaptureHostRun() {
    detach();
    if (m_thread.joinable())
        m_thread.join();
    closeFd(m_standardOutput);
    closeFd(m_standardError);
    closeFd(m_wake);
    closeFd(m_pidFd);
}

void CaptureHostRun::detach() {
    {
        std::lock_guard guard(m_gate->lock);
        if (m_gate->detached)
            return;
        m_gate->detached = true;
    }
    if (!m_finished.load())
        sendSignal(SIGTERM);
    const std::uint64_t one = 1;
    (void)!::write(m_wake, &one, sizeof one);
}

bool CaptureHostRun::deliver(const std::function<void(const QByteArray&)>& callback,
                             const QByteArray& bytes) {
    std::lock_guard guard(m_gate->lock);
    if (m_gate->detached)
        return false;
    if (callback)
        callback(bytes);
    return true;
}

void CaptureHostRun::readLoop() {
    using Clock = std::chrono::steady_clock;
    // A plain time point and flag: GCC 12 misreads an optional here as maybe uninitialized in release builds.
    Clock::time_point killAt{};
    bool killPending = false;
    bool killed = false;
    bool exited = false;
    char buffer[65536];
    // After the exit, only what is already in the pipes is read: a process the child left behind may
    // hold them open for ever.
    for (bool draining = false;;) {
        if (!killPending && !killed) {
            std::lock_guard guard(m_gate->lock);
            if (m_gate->detached) {
                killAt = Clock::now() + m_killDelay;
                killPending = true;
            }
        }
        int timeoutMs = -1;
        if (draining)
            timeoutMs = 0;
        else if (m_pidFd < 0)
            timeoutMs = 100; // no pidfd: look for the exit now and then
        if (killPending && !draining) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(killAt - Clock::now());
            const int leftMs = static_cast<int>(std::max<std::int64_t>(0, left.count()));
            timeoutMs = timeoutMs < 0 ? leftMs : std::min(timeoutMs, leftMs);
        }
        pollfd fds[4] = {{m_standardOutput, POLLIN, 0},
                         {m_standardError, POLLIN, 0},
                         {exited ? -1 : m_pidFd, POLLIN, 0},
                         {m_wake, POLLIN, 0}};
        const int ready = ::poll(fds, 4, timeoutMs);
        if (ready < 0 && errno != EINTR)
            break;
        if (fds[3].revents & POLLIN) {
            std::uint64_t count = 0;
            (void)!::read(m_wake, &count, sizeof count);
        }
        bool readSomething = false;
        for (int index : {0, 1}) {
            if (!(fds[index].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            int& fd = index == 0 ? m_standardOutput : m_standardError;
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0) {
                closeFd(fd);
                continue;
            }
            readSomething = true;
            deliver(index == 0 ? m_callbacks.standardOutput : m_callbacks.standardError,
                    QByteArray(buffer, static_cast<qsizetype>(got)));
        }
        if (draining && !readSomething)
            break;
        if (!exited && (fds[2].revents & POLLIN || m_pidFd < 0)) {
            exited = ::waitpid(m_pid, nullptr, WNOHANG) == m_pid;
            draining = exited;
        }
        if (!exited && killPending && Clock::now() >= killAt) {
            sendSignal(SIGKILL);
            Log::write(u"capture_host_killed", {{u"pid"_s, static_cast<qint64>(m_pid)}});
            if (m_callbacks.killed)
                m_callbacks.killed();
            killPending = false;
            killed = true;
        }
    }
    if (!exited)
        ::waitpid(m_pid, nullptr, 0);
    m_finished.store(true);
    reportExit();
}

void CaptureHostRun::reportExit() {
    if (m_outputWatch) {
        QMetaObject::invokeMethod(
            m_callbacks.outputContext,
            [watch = m_outputWatch, exited = m_callbacks.exited] { watch->finish(exited); },
            Qt::QueuedConnection);
        return;
    }
    std::lock_guard guard(m_gate->lock);
    if (!m_gate->detached && m_callbacks.exited)
        m_callbacks.exited();
}

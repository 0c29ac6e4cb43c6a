#include "audio/CapturedProgram.h"

#include "support/Log.h"

#include <QFile>
#include <QSocketNotifier>

#include <sys/syscall.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

CapturedProgram::CapturedProgram(QObject* parent)
    : QObject(parent) {}

CapturedProgram::~CapturedProgram() {
    stop();
}

std::optional<pid_t> CapturedProgram::pidOf(const QString& target) {
    if (!target.startsWith(u"pid:"))
        return std::nullopt;
    bool ok = false;
    const int pid = target.mid(4).toInt(&ok);
    if (!ok || pid <= 0)
        return std::nullopt;
    return pid_t(pid);
}

bool CapturedProgram::isAlive(pid_t pid) {
    QFile stat(u"/proc/%1/stat"_s.arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    // "pid (comm) S ...": the state follows the last parenthesis (the name may hold any).
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close >= 0 && close + 2 < line.size() && line.at(close + 2) != 'Z' && line.at(close + 2) != 'X';
}

bool CapturedProgram::watch(const QString& target, const QString& label) {
    stop();
    const std::optional<pid_t> pid = pidOf(target);
    if (!pid)
        return false;
    m_pid = pid;
    m_label = label;
#ifdef SYS_pidfd_open
    // Readable once the process has ended: told at once, without polling.
    m_pidFd = int(::syscall(SYS_pidfd_open, *pid, 0));
#endif
    if (m_pidFd >= 0) {
        m_notifier = new QSocketNotifier(qintptr(m_pidFd), QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &CapturedProgram::processEnded);
    } else if (!isAlive(*pid)) {
        QMetaObject::invokeMethod(this, &CapturedProgram::processEnded, Qt::QueuedConnection);
    }
    return true;
}

void CapturedProgram::rename(const QString& label) {
    if (m_pid)
        m_label = label;
}

QString CapturedProgram::target() const {
    return m_pid ? u"pid:%1"_s.arg(*m_pid) : QString();
}

void CapturedProgram::stop() {
    dropProcessWatch();
    if (m_waitTask != 0)
        Scheduler::instance().cancel(std::exchange(m_waitTask, 0));
    m_pid.reset();
    m_label.clear();
}

void CapturedProgram::dropProcessWatch() {
    delete std::exchange(m_notifier, nullptr);
    if (m_pidFd >= 0)
        ::close(std::exchange(m_pidFd, -1));
}

void CapturedProgram::processEnded() {
    if (!m_pid || isWaiting())
        return;
    dropProcessWatch();
    Log::write(u"captured_program_closed", {{u"pid"_s, qint64(*m_pid)}, {u"label"_s, m_label}});
    m_waitTask = Scheduler::instance().schedule(kReturnWindow, [this] {
        m_waitTask = 0;
        const QString label = m_label;
        stop();
        Log::write(u"captured_program_gone", {{u"label"_s, label}});
        Q_EMIT gone(label);
    });
    Q_EMIT closed(m_label);
}

void CapturedProgram::offerSources(const QList<CaptureSource>& sources) {
    if (!m_pid)
        return;
    if (!isWaiting()) {
        if (m_pidFd < 0 && !isAlive(*m_pid))
            processEnded();
        return;
    }
    for (const CaptureSource& source : sources) {
        // A listing made before the server saw the program go still shows its stream: that is not a return.
        if (source.id == target())
            continue;
        if (source.active && source.label == m_label) {
            const QString label = m_label;
            watch(source.id, label);
            Log::write(u"captured_program_returned", {{u"target"_s, source.id}, {u"label"_s, label}});
            Q_EMIT returned(source.id);
            return;
        }
    }
}

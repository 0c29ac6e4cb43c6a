/*
 * Runs the virtual-device tool as a child process and reports the outcome through finished.
 * create() arms three endings: the process finishes, fails to start or exceeds the time limit.
 * These, and a tool that is not found, lead to done(), which lets go of the process, logs and
 * emits. m_process doubles as the running flag.
 */
#include "audio/VirtualDeviceSetup.h"

#include "support/Log.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>

using namespace Qt::StringLiterals;

VirtualDeviceSetup::VirtualDeviceSetup(QObject* parent)
    : QObject(parent) {}

VirtualDeviceSetup::~VirtualDeviceSetup() {
    if (m_process) {
        // Cut off first, so the kill cannot call done() and emit finished from an object being
        // destroyed.
        m_process->disconnect(this);
        m_process->kill();
        m_process->waitForFinished(1000);
    }
}

std::optional<QString> VirtualDeviceSetup::tool() {
    const QString path = QCoreApplication::applicationDirPath() + u"/orvanta-virtual-device"_s;
    const QFileInfo file(path);
    if (!file.isFile() || !file.isExecutable())
        return std::nullopt;
    return path;
}

void VirtualDeviceSetup::create() {
    if (m_process)
        return;
    const std::optional<QString> program = tool();
    if (!program) {
        // Queued, so finished comes after create() has returned and not from inside the call.
        QMetaObject::invokeMethod(
            this, [this] { done(false, u"orvanta-virtual-device not found"_s); }, Qt::QueuedConnection);
        return;
    }
    Log::write(u"virtual_device_creating");
    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    QProcess* process = m_process.get();
    connect(process, &QProcess::finished, this, [this, process](int code, QProcess::ExitStatus status) {
        const QString output = QString::fromLocal8Bit(process->readAll()).trimmed();
        done(status == QProcess::NormalExit && code == 0, output);
    });
    connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError error) {
        // A tool that never started sends no finished signal. After a crash that signal still
        // comes, so other errors are left to it.
        if (error == QProcess::FailedToStart)
            done(false, process->errorString());
    });
    // The process is the timer's context: once it is deleted, the timeout can no longer fire into
    // a later run.
    QTimer::singleShot(kTimeoutMs, process, [this, process] {
        process->disconnect(this);
        process->kill();
        done(false, u"timed out"_s);
    });
    m_process->start(*program, {u"install"_s, u"--persist"_s});
}

void VirtualDeviceSetup::done(bool ok, const QString& detail) {
    // m_process is empty before finished goes out, so a receiver may call create() again.
    if (m_process) {
        // Deleted later: this may run inside the process's own signal.
        m_process.release()->deleteLater();
    }
    Log::write(ok ? u"virtual_device_created"_s : u"virtual_device_create_failed"_s, {{u"detail"_s, detail}});
    Q_EMIT finished(ok, detail);
}

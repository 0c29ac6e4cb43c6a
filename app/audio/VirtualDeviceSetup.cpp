/*
 * Runs the helper tool beside the executable as a child process, one job at a time, and reports
 * each outcome through a signal. create and remove both go through run, which starts the process
 * and ties three endings to it: it finished, it failed to start, or it took too long. The first to
 * come calls done, which lets go of the process, logs the result and emits the signal that fits
 * the job. A process held in m_process is what marks a job as running.
 */
#include "audio/VirtualDeviceSetup.h"

#include "support/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

using namespace Qt::StringLiterals;

VirtualDeviceSetup::VirtualDeviceSetup(QObject* parent)
    : QObject(parent) {}

VirtualDeviceSetup::~VirtualDeviceSetup() {
    if (m_process) {
        // Cut off first, so that the kill cannot call done on an object being destroyed.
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

QString VirtualDeviceSetup::keptIn() {
    // The tool's own places for its drop-ins.
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty())
        config = QDir::homePath() + u"/.config"_s;
    // PipeWire's drop-in is looked for first, so it is the one returned when both exist.
    for (const QString& dropIn : {config + u"/pipewire/pipewire-pulse.conf.d/orvanta-virtual-audio.conf"_s,
                                  config + u"/pulse/orvanta-virtual-audio.pa"_s}) {
        if (QFileInfo::exists(dropIn))
            return dropIn;
    }
    return {};
}

void VirtualDeviceSetup::create() {
    run(Job::create, {u"install"_s, u"--persist"_s});
}

void VirtualDeviceSetup::remove() {
    run(Job::remove, {u"uninstall"_s});
}

void VirtualDeviceSetup::run(Job job, const QStringList& arguments) {
    if (m_process)
        return;
    const std::optional<QString> program = tool();
    if (!program) {
        // Queued, so the signal comes after create or remove has returned, as it does when a
        // process was started.
        QMetaObject::invokeMethod(
            this, [this, job] { done(job, false, u"orvanta-virtual-device not found"_s); },
            Qt::QueuedConnection);
        return;
    }
    Log::write(job == Job::create ? u"virtual_device_creating"_s : u"virtual_device_removing"_s);
    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    QProcess* process = m_process.get();
    connect(process, &QProcess::finished, this, [this, job, process](int code, QProcess::ExitStatus status) {
        const QString output = QString::fromLocal8Bit(process->readAll()).trimmed();
        done(job, status == QProcess::NormalExit && code == 0, output);
    });
    // QProcess emits no finished after FailedToStart, so that error is reported here. A crash
    // emits both signals and is left to finished, or done would run twice.
    connect(process, &QProcess::errorOccurred, this, [this, job, process](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            done(job, false, process->errorString());
    });
    QTimer::singleShot(kTimeoutMs, process, [this, job, process] {
        // Without this the killed process would still emit finished and call done a second time.
        process->disconnect(this);
        process->kill();
        done(job, false, u"timed out"_s);
    });
    m_process->start(*program, arguments);
}

void VirtualDeviceSetup::done(Job job, bool ok, const QString& detail) {
    // Null when the tool was not found. Letting go before the signals lets a slot start the next
    // job at once, as run refuses while m_process is set.
    if (m_process) {
        // Deleted later: this may run inside the process's own signal.
        m_process.release()->deleteLater();
    }
    if (job == Job::create) {
        Log::write(ok ? u"virtual_device_created"_s : u"virtual_device_create_failed"_s,
                   {{u"detail"_s, detail}});
        Q_EMIT finished(ok, detail);
    } else {
        Log::write(ok ? u"virtual_device_removed"_s : u"virtual_device_remove_failed"_s,
                   {{u"detail"_s, detail}});
        Q_EMIT removed(ok, detail);
    }
}

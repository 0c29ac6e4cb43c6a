#pragma once

#include "audio/CaptureSource.h"
#include "support/Scheduler.h"

#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <optional>
#include <sys/types.h>

class QSocketNotifier;

// The one program being captured: tells the moment its process ends, and then, for kReturnWindow, whether
// a program of the same name (application name, as the source list labels it) plays again.
//
// Threads: main thread only. The wait runs on Scheduler, so tests use virtual time.
class CapturedProgram : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds kReturnWindow{60};

    explicit CapturedProgram(QObject* parent = nullptr);
    ~CapturedProgram() override;

    // Watches `target` ("pid:<n>"; anything else, such as "system", is not a program) named `label`.
    // Replaces the earlier watch; false when there is nothing to watch.
    bool watch(const QString& target, const QString& label);
    // The watched program's name, once the program list (asked for without waiting) names it.
    void rename(const QString& label);
    void stop();
    bool isWatching() const { return m_pid.has_value(); }
    bool isWaiting() const { return m_waitTask != 0; }
    const QString& label() const { return m_label; }
    // The watched target, "pid:<n>"; empty when none.
    QString target() const;

    // A fresh source list. While waiting, the first playing source of the same name (other than the ended
    // process itself) is taken back; while watching, a process found ended counts as closed (where the
    // kernel cannot tell at once).
    void offerSources(const QList<CaptureSource>& sources);

    // The process id of a "pid:<n>" target.
    static std::optional<pid_t> pidOf(const QString& target);
    // The process runs (a zombie has ended).
    static bool isAlive(pid_t pid);

Q_SIGNALS:
    // The program's process ended; the wait for its return starts.
    void closed(const QString& label);
    // It plays again as `target`, which is watched from now on.
    void returned(const QString& target);
    // Not back within kReturnWindow; nothing is watched any more.
    void gone(const QString& label);

private:
    void processEnded();
    void dropProcessWatch();

    std::optional<pid_t> m_pid;
    QString m_label;
    int m_pidFd = -1;
    QSocketNotifier* m_notifier = nullptr;
    Scheduler::TaskId m_waitTask = 0;
};

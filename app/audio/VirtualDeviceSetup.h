#pragma once

#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// Creates the virtual microphone for the user, without root: runs the virtual-device tool (installed as
// "orvanta-virtual-device" beside the application) with "install --persist", which loads a null sink and a
// remap source into the user's own sound server and adds its drop-in, so the device is back at every login.
// "uninstall" takes both and the drop-in away again.
//
// Threads: main thread only; the tool runs as a child process and `finished` / `removed` arrive on the main
// thread.
class VirtualDeviceSetup : public QObject {
    Q_OBJECT
public:
    static constexpr int kTimeoutMs = 20000;

    explicit VirtualDeviceSetup(QObject* parent = nullptr);
    ~VirtualDeviceSetup() override;

    // Nothing while one runs; `finished` follows in any case.
    void create();
    // Nothing while one runs; `removed` follows in any case.
    void remove();
    bool isRunning() const { return m_process != nullptr; }
    // The tool beside the application's executable, if there.
    static std::optional<QString> tool();
    // The sound server's drop-in that brings the device back at login (PipeWire's or PulseAudio's, as the
    // tool writes them), or empty when there is none.
    static QString keptIn();

Q_SIGNALS:
    // `ok` when the tool says both devices exist; `detail` is its last words for the log.
    void finished(bool ok, const QString& detail);
    // `ok` when the tool says both devices and the drop-in are gone.
    void removed(bool ok, const QString& detail);

private:
    enum class Job { create, remove };
    void run(Job job, const QStringList& arguments);
    void done(Job job, bool ok, const QString& detail);

    std::unique_ptr<QProcess> m_process;
};

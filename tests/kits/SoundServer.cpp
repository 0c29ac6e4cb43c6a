#include "SoundServer.h"

#include "EventLoopWait.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <csignal>
#include <sys/prctl.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int kStartMs = 15000;
constexpr int kToolMs = 15000;

bool hasLine(const QString& program, const QStringList& arguments, const QByteArray& word) {
    QByteArray output;
    if (SoundServer::run(program, arguments, &output) != 0)
        return false;
    for (const QByteArray& line : output.split('\n')) {
        if (line.split('\t').value(1) == word || line.trimmed() == word)
            return true;
    }
    return false;
}

} // namespace

SoundServer::Kind SoundServer::kind() {
    return qEnvironmentVariable("ORVANTA_SOUND_SERVER") == u"pipewire"_s ? Kind::pipewire : Kind::pulseaudio;
}

QString SoundServer::kindName() {
    return kind() == Kind::pipewire ? u"PipeWire"_s : u"PulseAudio"_s;
}

QString SoundServer::scriptPath(const QString& name) {
    return QStringLiteral(ORVANTA_SOURCE_DIR) + u"/scripts/"_s + name;
}

SoundServer::SoundServer(Devices devices, const QString& pulseScript)
    : m_folder(QDir::tempPath() + u"/orvanta-sound-XXXXXX"_s)
    , m_previousPulseServer(qgetenv("PULSE_SERVER"))
    , m_devices(devices)
    , m_pulseScript(pulseScript) {
    if (!m_folder.isValid()) {
        m_error = u"cannot create a folder for the private sound server"_s;
        return;
    }
    QDir(m_folder.path()).mkpath(u"runtime/pulse"_s);
    QFile::setPermissions(m_folder.path() + u"/runtime"_s,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("PULSE_SERVER", "unix:" + QFile::encodeName(m_folder.path()) + "/runtime/pulse/native");
    if (!startServer() && m_error.isEmpty())
        m_error = kindName() + u" did not come up in its private folder "_s + m_folder.path();
}

bool SoundServer::startServer() {
    return kind() == Kind::pipewire ? startPipeWire(m_devices) : startPulseAudio(m_devices, m_pulseScript);
}

QString SoundServer::start() {
    m_error.clear();
    const bool started =
        kind() == Kind::pipewire ? startPipeWirePulse(m_devices) : startPulseAudio(m_devices, m_pulseScript);
    if (!started && m_error.isEmpty())
        m_error = kindName() + u" did not come back in its private folder "_s + m_folder.path();
    return m_error;
}

SoundServer::~SoundServer() {
    stopAll();
    qputenv("PULSE_SERVER", m_previousPulseServer);
}

void SoundServer::stop() {
    if (!m_pulseProcess)
        return;
    m_pulseProcess->terminate();
    if (!m_pulseProcess->waitForFinished(5000)) {
        m_pulseProcess->kill();
        m_pulseProcess->waitForFinished(5000);
    }
    std::erase_if(m_processes, [this](const auto& process) { return process.get() == m_pulseProcess; });
    m_pulseProcess = nullptr;
    // A socket left behind would let the next start wait for nothing.
    QFile::remove(m_folder.path() + u"/runtime/pulse/native"_s);
}

void SoundServer::stopAll() {
    // Clients first see the socket close, then the processes go, newest first.
    for (auto it = m_processes.rbegin(); it != m_processes.rend(); ++it) {
        QProcess& process = **it;
        if (process.state() == QProcess::NotRunning)
            continue;
        process.terminate();
        if (!process.waitForFinished(5000)) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
}

void SoundServer::kill() {
    if (m_pulseProcess && m_pulseProcess->state() != QProcess::NotRunning) {
        m_pulseProcess->kill();
        m_pulseProcess->waitForFinished(5000);
    }
}

bool SoundServer::restart() {
    kill();
    return start().isEmpty();
}

int SoundServer::run(const QString& program, const QStringList& arguments, QByteArray* output) {
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(kToolMs)) {
        process.kill();
        process.waitForFinished(5000);
        return -1;
    }
    if (output)
        *output = process.readAllStandardOutput();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

QProcess* SoundServer::launch(const QString& program, const QStringList& arguments) {
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"XDG_RUNTIME_DIR"_s, m_folder.path() + u"/runtime"_s);
    environment.insert(u"PIPEWIRE_RUNTIME_DIR"_s, m_folder.path() + u"/runtime"_s);
    environment.insert(u"PULSE_RUNTIME_PATH"_s, m_folder.path() + u"/runtime/pulse"_s);
    environment.insert(u"PULSE_STATE_PATH"_s, m_folder.path() + u"/runtime/pulse"_s);
    environment.insert(u"DISABLE_RTKIT"_s, u"1"_s);
    // A bus of its own: parallel test servers never meet on one, and none is needed from outside.
    environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, u"unix:path="_s + m_folder.path() + u"/bus"_s);
    process->setProcessEnvironment(environment);
    process->setStandardOutputFile(m_folder.path() + u"/"_s + program + u".log"_s);
    process->setStandardErrorFile(m_folder.path() + u"/"_s + program + u".log"_s, QIODevice::Append);
    // The server dies with the test process, even when the test crashes.
    process->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
    process->start(program, arguments);
    if (!process->waitForStarted(kStartMs)) {
        m_error = program + u" cannot be started: "_s + process->errorString();
        return nullptr;
    }
    m_processes.push_back(std::move(process));
    return m_processes.back().get();
}

bool SoundServer::waitUntilAnswering() {
    return waitUntil([] { return run(u"pactl"_s, {u"info"_s}) == 0; });
}

bool SoundServer::startPulseAudio(Devices devices, const QString& pulseScript) {
    const QString socket = m_folder.path() + u"/runtime/pulse/native"_s;
    QString script = u"load-module module-native-protocol-unix auth-anonymous=1 socket="_s + socket + u"\n"_s;
    if (devices == Devices::standard) {
        script +=
            uR"(load-module module-null-sink sink_name=orvanta_test_speakers sink_properties=device.description=Test_Speakers
load-module module-null-sink sink_name=orvanta_test_mic sink_properties=device.description=Test_Microphone
load-module module-remap-source source_name=orvanta_test_mic_in master=orvanta_test_mic.monitor source_properties=device.description=Test_Microphone_Input
set-default-sink orvanta_test_speakers
set-default-source orvanta_test_mic_in
)"_s;
    }
    if (!pulseScript.isEmpty())
        script += u".include "_s + pulseScript + u"\n"_s;
    QFile file(m_folder.path() + u"/server.pa"_s);
    if (!file.open(QIODevice::WriteOnly) || file.write(script.toUtf8()) < 0)
        return false;
    file.close();
    m_pulseProcess = launch(u"pulseaudio"_s,
                            {u"-n"_s, u"-F"_s, file.fileName(), u"--daemonize=no"_s, u"--exit-idle-time=-1"_s,
                             u"--use-pid-file=no"_s, u"--disallow-module-loading=no"_s, u"--realtime=no"_s,
                             u"--high-priority=no"_s, u"--system=no"_s});
    return m_pulseProcess && waitUntilAnswering();
}

bool SoundServer::startPipeWire(Devices devices) {
    // WirePlumber wants a session bus.
    const QString bus = m_folder.path() + u"/bus"_s;
    if (!launch(u"dbus-daemon"_s,
                {u"--session"_s, u"--nofork"_s, u"--nopidfile"_s, u"--address=unix:path="_s + bus}))
        return false;
    if (!waitUntil([&] { return QFile::exists(bus); }))
        return false;
    if (!launch(u"pipewire"_s, {}))
        return false;
    if (!waitUntil([this] { return QFile::exists(m_folder.path() + u"/runtime/pipewire-0"_s); }))
        return false;
    if (!launch(u"wireplumber"_s, {}))
        return false;
    return startPipeWirePulse(devices);
}

bool SoundServer::startPipeWirePulse(Devices devices) {
    m_pulseProcess = launch(u"pipewire-pulse"_s, {});
    if (!m_pulseProcess || !waitUntilAnswering())
        return false;
    if (devices == Devices::none) {
        // pipewire-pulse keeps a dummy sink (and so a monitor source) unless told otherwise.
        run(u"pactl"_s, {u"unload-module"_s, u"module-always-sink"_s});
        return waitUntil([] {
            return !hasLine(u"pactl"_s, {u"list"_s, u"short"_s, u"sinks"_s}, "auto_null");
        });
    }
    const QList<QStringList> commands = {
        {u"load-module"_s, u"module-null-sink"_s, u"sink_name=orvanta_test_speakers"_s,
         u"sink_properties=device.description=Test_Speakers"_s},
        {u"load-module"_s, u"module-null-sink"_s, u"sink_name=orvanta_test_mic"_s,
         u"sink_properties=device.description=Test_Microphone"_s},
        {u"load-module"_s, u"module-remap-source"_s, u"source_name=orvanta_test_mic_in"_s,
         u"master=orvanta_test_mic.monitor"_s,
         u"source_properties=device.description=Test_Microphone_Input"_s},
    };
    for (const QStringList& command : commands) {
        if (run(u"pactl"_s, command) != 0) {
            m_error = u"pactl "_s + command.join(u' ') + u" failed"_s;
            return false;
        }
    }
    const bool devicesUp = waitUntil([] {
        return hasLine(u"pactl"_s, {u"list"_s, u"short"_s, u"sinks"_s}, "orvanta_test_speakers") &&
               hasLine(u"pactl"_s, {u"list"_s, u"short"_s, u"sources"_s}, "orvanta_test_mic_in");
    });
    if (!devicesUp)
        return false;
    // The session manager picks defaults on its own; set them and wait until they hold.
    return waitUntil([] {
        run(u"pactl"_s, {u"set-default-sink"_s, u"orvanta_test_speakers"_s});
        run(u"pactl"_s, {u"set-default-source"_s, u"orvanta_test_mic_in"_s});
        QByteArray sink;
        QByteArray source;
        run(u"pactl"_s, {u"get-default-sink"_s}, &sink);
        run(u"pactl"_s, {u"get-default-source"_s}, &source);
        return sink.trimmed() == "orvanta_test_speakers" && source.trimmed() == "orvanta_test_mic_in";
    });
}

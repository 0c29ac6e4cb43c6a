#include "CaptureTestKit.h"

#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <cmath>
#include <csignal>
#include <numbers>

using namespace Qt::StringLiterals;

namespace CaptureTestKit {

QString soundServer() {
    return qEnvironmentVariable("ORVANTA_SOUND_SERVER") == u"pipewire"_s ? u"pipewire"_s : u"pulseaudio"_s;
}

bool onPipeWire() {
    return soundServer() == u"pipewire"_s;
}

QString toneFile(int frequencyHz, int seconds, double amplitude) {
    const QString folder = QDir::tempPath() + u"/orvanta-capture-tones"_s;
    QDir().mkpath(folder);
    QString path = folder + u"/tone-%1-%2.wav"_s.arg(frequencyHz).arg(seconds);
    if (amplitude != 0.5)
        path = folder + u"/tone-%1-%2-%3.wav"_s.arg(frequencyHz).arg(seconds).arg(amplitude);
    if (QFileInfo::exists(path))
        return path;
    const QString partial = path + u".part.wav"_s;
    QStringList arguments{u"-n"_s, u"-r"_s, u"48000"_s, u"-c"_s,    u"2"_s,
                          u"-b"_s, u"16"_s, partial,    u"synth"_s, QString::number(seconds)};
    if (frequencyHz > 0)
        arguments << u"sine"_s << QString::number(frequencyHz) << u"vol"_s << QString::number(amplitude);
    else
        arguments << u"sine"_s << u"440"_s << u"vol"_s << u"0"_s;
    QProcess::execute(u"sox"_s, arguments);
    QFile::rename(partial, path);
    return path;
}

QString hostPath() {
    return TestEnvironment::binaryFolder() + u"/orvanta-audio-host"_s;
}

double toneAmplitude(const QByteArray& pcm, double frequencyHz, int rateHz) {
    const auto* samples = reinterpret_cast<const qint16*>(pcm.constData());
    const qsizetype count = pcm.size() / 2;
    if (count == 0)
        return 0;
    const double omega = 2.0 * std::numbers::pi * frequencyHz / rateHz;
    const double coefficient = 2.0 * std::cos(omega);
    double previous = 0, beforePrevious = 0;
    for (qsizetype i = 0; i < count; ++i) {
        const double current = samples[i] / 32768.0 + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = current;
    }
    const double power =
        previous * previous + beforePrevious * beforePrevious - coefficient * previous * beforePrevious;
    return 2.0 * std::sqrt(std::max(0.0, power)) / static_cast<double>(count);
}

double peak(const QByteArray& pcm) {
    const auto* samples = reinterpret_cast<const qint16*>(pcm.constData());
    int best = 0;
    for (qsizetype i = 0; i < pcm.size() / 2; ++i)
        best = std::max(best, std::abs(static_cast<int>(samples[i])));
    return best / 32768.0;
}

QByteArray pactl(const QStringList& arguments) {
    QProcess process;
    process.start(u"pactl"_s, arguments);
    process.waitForFinished(5000);
    return process.readAllStandardOutput();
}

QJsonArray pactlList(const QString& what) {
    return QJsonDocument::fromJson(pactl({u"-f"_s, u"json"_s, u"list"_s, what})).array();
}

QStringList sinksOfProcess(qint64 pid) {
    QMap<qint64, QString> sinkNames;
    for (const QJsonValue& sink : pactlList(u"sinks"_s))
        sinkNames[sink[u"index"_s].toInteger()] = sink[u"name"_s].toString();
    QStringList result;
    for (const QJsonValue& input : pactlList(u"sink-inputs"_s)) {
        const QString owner = input[u"properties"_s][u"application.process.id"_s].toString();
        if (owner == QString::number(pid))
            result << sinkNames.value(input[u"sink"_s].toInteger());
    }
    return result;
}

Child::Child(const QString& program, const QStringList& arguments, const QStringList& extraEnvironment) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& entry : extraEnvironment)
        environment.insert(entry.section(u'=', 0, 0), entry.section(u'=', 1));
    m_process.setProcessEnvironment(environment);
    m_process.start(program, arguments);
    m_started = m_process.waitForStarted(5000);
}

Child::~Child() {
    if (m_process.state() != QProcess::NotRunning) {
        ::kill(static_cast<pid_t>(m_process.processId()), SIGKILL);
        m_process.waitForFinished(5000);
    }
}

std::unique_ptr<Child> play(int frequencyHz, const QString& sink, const QString& clientName) {
    QStringList arguments;
    if (!sink.isEmpty())
        arguments << u"--device="_s + sink;
    if (!clientName.isEmpty())
        arguments << u"--client-name="_s + clientName;
    arguments << u"--latency-msec=200"_s << toneFile(frequencyHz);
    return std::make_unique<Child>(u"paplay"_s, arguments);
}

ScratchSink::ScratchSink(const QString& name, int rateHz)
    : m_name(name) {
    QStringList arguments{u"load-module"_s, u"module-null-sink"_s, u"sink_name="_s + name};
    if (rateHz > 0)
        arguments << u"rate="_s + QString::number(rateHz);
    bool ok = false;
    const int module = pactl(arguments).trimmed().toInt(&ok);
    if (ok)
        m_module = module;
}

ScratchSink::~ScratchSink() {
    if (m_module >= 0)
        pactl({u"unload-module"_s, QString::number(m_module)});
}

MonitorRecorder::MonitorRecorder(const QString& sink)
    : m_parec(std::make_unique<Child>(
          u"parec"_s, QStringList{u"--device="_s + sink + u".monitor"_s, u"--raw"_s, u"--format=s16le"_s,
                                  u"--rate=24000"_s, u"--channels=1"_s, u"--latency-msec=20"_s})) {}

QByteArray MonitorRecorder::take() {
    return m_parec->process().readAllStandardOutput();
}

Host::Host(const QStringList& arguments) {
    // At the rate the recorders and analyses here assume, unless the test names one.
    m_process.start(hostPath(), arguments.contains(u"--rate"_s)
                                    ? arguments
                                    : arguments + QStringList{u"--rate"_s, u"24000"_s});
    m_process.waitForStarted(5000);
}

Host::~Host() {
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
}

const QByteArray& Host::pcm() {
    m_pcm += m_process.readAllStandardOutput();
    return m_pcm;
}

QStringList Host::events() {
    m_errors += m_process.readAllStandardError();
    QStringList lines = QString::fromUtf8(m_errors).split(u'\n');
    lines.removeLast(); // the unfinished tail (empty after a final line feed)
    return lines;
}

bool Host::waitForEvent(const QString& contains, std::chrono::milliseconds timeout) {
    return waitUntil(
        [&] {
            pcm();
            return events().join(u'\n').contains(contains);
        },
        timeout);
}

QByteArray Host::collect(std::chrono::milliseconds duration) {
    const qsizetype from = pcm().size();
    const qsizetype wanted = static_cast<qsizetype>(duration.count()) * 48; // 24 kHz s16
    waitUntil([&] { return pcm().size() - from >= wanted || m_process.state() == QProcess::NotRunning; },
              duration * 3 + 3s);
    return m_pcm.mid(from);
}

bool Host::waitForExit(std::chrono::milliseconds timeout) {
    return waitUntil(
        [&] {
            pcm();
            events();
            return m_process.state() == QProcess::NotRunning;
        },
        timeout);
}

void Host::terminate() {
    ::kill(static_cast<pid_t>(m_process.processId()), SIGTERM);
}

} // namespace CaptureTestKit

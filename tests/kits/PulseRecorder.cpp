#include "PulseRecorder.h"

#include <QDeadlineTimer>

#include <cstring>

using namespace Qt::StringLiterals;

namespace {
constexpr int kWaitMs = 20000;
// The test devices are stereo. Recording them as they are keeps the server from mixing channels down,
// which PipeWire does at -3 dB per channel where PulseAudio averages.
constexpr int kChannels = 2;
} // namespace

PulseRecorder::PulseRecorder(const QString& device, int rateHz) {
    m_process.start(u"parec"_s, {u"--device="_s + device, u"--format=float32le"_s,
                                 u"--channels="_s + QString::number(kChannels),
                                 u"--rate="_s + QString::number(rateHz), u"--latency-msec=20"_s, u"--raw"_s});
    if (!m_process.waitForStarted(kWaitMs)) {
        m_error = u"parec cannot be started: "_s + m_process.errorString();
        return;
    }
    if (!waitForSamples(1))
        m_error = u"parec delivers nothing from "_s + device + u": "_s +
                  QString::fromUtf8(m_process.readAllStandardError());
    clear();
}

PulseRecorder::~PulseRecorder() {
    m_process.kill();
    m_process.waitForFinished(5000);
}

bool PulseRecorder::waitForSamples(qint64 count) {
    QDeadlineTimer deadline(kWaitMs);
    drain();
    while (qint64(m_samples.size()) < count) {
        if (deadline.hasExpired() || m_process.state() != QProcess::Running)
            return false;
        m_process.waitForReadyRead(100);
        drain();
    }
    return true;
}

void PulseRecorder::clear() {
    drain();
    m_samples.clear();
}

void PulseRecorder::drain() {
    m_pending += m_process.readAllStandardOutput();
    const qint64 frameBytes = kChannels * qint64(sizeof(float));
    const qint64 frames = m_pending.size() / frameBytes;
    for (qint64 i = 0; i < frames; ++i) {
        float first = 0;
        std::memcpy(&first, m_pending.constData() + i * frameBytes, sizeof(float));
        m_samples.push_back(first);
    }
    m_pending.remove(0, frames * frameBytes);
}

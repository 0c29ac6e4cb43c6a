#pragma once

#include <QProcess>
#include <QString>

#include <vector>

// Records a sound server device with parec, the way another application would; keeps the first channel.
class PulseRecorder {
public:
    // Starts recording `device` at `rateHz` and waits (bounded) until samples flow.
    PulseRecorder(const QString& device, int rateHz);
    ~PulseRecorder();

    // Empty when recording, else why not.
    QString error() const { return m_error; }
    // Waits (bounded) until `count` samples arrived after the last clear(). False when they did not.
    bool waitForSamples(qint64 count);
    // Everything recorded since the last clear().
    const std::vector<float>& samples() const { return m_samples; }
    void clear();

private:
    void drain();

    QProcess m_process;
    QByteArray m_pending;
    std::vector<float> m_samples;
    QString m_error;
};

#pragma once

#include <QByteArray>

#include <vector>

// Measurements of synthetic test tones.
class ToneAnalysis {
public:
    // `seconds` of a sine at `frequencyHz` and `amplitude`, starting at phase 0.
    static std::vector<float> sine(double frequencyHz, double amplitude, double sampleRateHz, qint64 frames);
    // Signed 16-bit little-endian PCM of samples in [-1, 1].
    static QByteArray pcm16(const std::vector<float>& samples);
    static std::vector<float> fromPcm16(const QByteArray& pcm);
    // The amplitude of the component at `frequencyHz` (Goertzel over the whole span).
    static double amplitudeAt(const float* samples, qint64 count, double frequencyHz, double sampleRateHz);
    // The median of amplitudeAt() and of rms() over `pieces` equal parts: the level a listener hears,
    // which one late wake-up of a loaded machine (a few lost milliseconds) does not decide.
    struct Level {
        double amplitude;
        double rms;
    };
    static Level typicalLevelAt(const float* samples, qint64 count, int pieces, double frequencyHz,
                                double sampleRateHz);
    // Largest deviation from the best-fitting sine at `frequencyHz`: a click, a lost or a repeated sample
    // shows up here even when the level is right.
    static double residualPeak(const float* samples, qint64 count, double frequencyHz, double sampleRateHz);
    static double rms(const float* samples, qint64 count);
    static double peak(const float* samples, qint64 count);
    // Index of the first sample whose magnitude reaches `threshold`, or -1.
    static qint64 firstAbove(const std::vector<float>& samples, double threshold);
};

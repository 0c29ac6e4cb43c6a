#include "ToneAnalysis.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <numbers>

std::vector<float> ToneAnalysis::sine(double frequencyHz, double amplitude, double sampleRateHz,
                                      qint64 frames) {
    std::vector<float> samples(static_cast<size_t>(frames));
    for (qint64 i = 0; i < frames; ++i)
        samples[size_t(i)] =
            float(amplitude * std::sin(2 * std::numbers::pi * frequencyHz * double(i) / sampleRateHz));
    return samples;
}

double ToneAnalysis::amplitudeAt(const float* samples, qint64 count, double frequencyHz,
                                 double sampleRateHz) {
    if (count <= 0)
        return 0;
    const double omega = 2 * std::numbers::pi * frequencyHz / sampleRateHz;
    const double coefficient = 2 * std::cos(omega);
    double previous = 0;
    double beforePrevious = 0;
    for (qint64 i = 0; i < count; ++i) {
        const double current = samples[i] + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = current;
    }
    const double real = previous - beforePrevious * std::cos(omega);
    const double imaginary = beforePrevious * std::sin(omega);
    return 2 * std::hypot(real, imaginary) / double(count);
}

ToneAnalysis::Level ToneAnalysis::typicalLevelAt(const float* samples, qint64 count, int pieces,
                                                 double frequencyHz, double sampleRateHz) {
    const qint64 size = count / std::max(pieces, 1);
    std::vector<double> amplitudes;
    std::vector<double> levels;
    for (qint64 first = 0; size > 0 && first + size <= count; first += size) {
        amplitudes.push_back(amplitudeAt(samples + first, size, frequencyHz, sampleRateHz));
        levels.push_back(rms(samples + first, size));
    }
    if (amplitudes.empty())
        return {0, 0};
    const auto median = [](std::vector<double>& values) {
        const auto middle = values.begin() + std::ptrdiff_t(values.size() / 2);
        std::nth_element(values.begin(), middle, values.end());
        return *middle;
    };
    return {median(amplitudes), median(levels)};
}

double ToneAnalysis::residualPeak(const float* samples, qint64 count, double frequencyHz,
                                  double sampleRateHz) {
    // Least-squares fit of a·sin + b·cos + c, then the largest leftover.
    const double omega = 2 * std::numbers::pi * frequencyHz / sampleRateHz;
    double ss = 0, cc = 0, sc = 0, s1 = 0, c1 = 0, ys = 0, yc = 0, y1 = 0;
    for (qint64 i = 0; i < count; ++i) {
        const double s = std::sin(omega * double(i));
        const double c = std::cos(omega * double(i));
        const double y = samples[i];
        ss += s * s, cc += c * c, sc += s * c, s1 += s, c1 += c;
        ys += y * s, yc += y * c, y1 += y;
    }
    // Solve the 3×3 normal equations by Cramer's rule.
    const double n = double(count);
    const double m[3][3] = {{ss, sc, s1}, {sc, cc, c1}, {s1, c1, n}};
    const double v[3] = {ys, yc, y1};
    auto det = [](const double a[3][3]) {
        return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
               a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
               a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    };
    const double d = det(m);
    double solution[3];
    for (int k = 0; k < 3; ++k) {
        double replaced[3][3];
        for (int r = 0; r < 3; ++r)
            for (int col = 0; col < 3; ++col)
                replaced[r][col] = col == k ? v[r] : m[r][col];
        solution[k] = det(replaced) / d;
    }
    double worst = 0;
    for (qint64 i = 0; i < count; ++i) {
        const double fitted = solution[0] * std::sin(omega * double(i)) +
                              solution[1] * std::cos(omega * double(i)) + solution[2];
        worst = std::max(worst, std::abs(samples[i] - fitted));
    }
    return worst;
}

double ToneAnalysis::rms(const float* samples, qint64 count) {
    double sum = 0;
    for (qint64 i = 0; i < count; ++i)
        sum += double(samples[i]) * samples[i];
    return count > 0 ? std::sqrt(sum / double(count)) : 0;
}

double ToneAnalysis::peak(const float* samples, qint64 count) {
    double worst = 0;
    for (qint64 i = 0; i < count; ++i)
        worst = std::max(worst, double(std::abs(samples[i])));
    return worst;
}

qint64 ToneAnalysis::firstAbove(const std::vector<float>& samples, double threshold) {
    for (size_t i = 0; i < samples.size(); ++i) {
        if (std::abs(samples[i]) >= threshold)
            return qint64(i);
    }
    return -1;
}

QByteArray ToneAnalysis::pcm16(const std::vector<float>& samples) {
    QByteArray pcm(qsizetype(samples.size() * 2), Qt::Uninitialized);
    for (size_t i = 0; i < samples.size(); ++i)
        qToLittleEndian(qint16(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f)),
                        pcm.data() + 2 * i);
    return pcm;
}

std::vector<float> ToneAnalysis::fromPcm16(const QByteArray& pcm) {
    std::vector<float> samples(static_cast<size_t>(pcm.size() / 2));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = float(qFromLittleEndian<qint16>(pcm.constData() + 2 * i)) / 32768.0f;
    return samples;
}

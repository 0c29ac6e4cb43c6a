#include "sound/PolyphaseFilter.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

namespace {

// The zeroth-order modified Bessel function of the first kind, for the Kaiser window.
double besselI0(double x) {
    double sum = 1.0;
    double term = 1.0;
    for (int k = 1; k < 50; ++k) {
        term *= (x / (2.0 * k)) * (x / (2.0 * k));
        sum += term;
        if (term < sum * 1e-12)
            break;
    }
    return sum;
}

// Eight running sums, so that the compiler may use vector instructions without reordering one sum.
float dot(const float* a, const float* b, std::int64_t count) {
    float lanes[8] = {};
    std::int64_t j = 0;
    for (; j + 8 <= count; j += 8)
        for (int k = 0; k < 8; ++k)
            lanes[k] += a[j + k] * b[j + k];
    float sum = 0.0f;
    for (; j < count; ++j)
        sum += a[j] * b[j];
    for (float lane : lanes)
        sum += lane;
    return sum;
}

} // namespace

std::int64_t PolyphaseFilter::tapsPerPhase(std::int64_t up, double inputRateHz) {
    // Kaiser's estimate of the length for the stopband and transition, at the upsampled rate.
    const double width = 2 * std::numbers::pi * kTransitionHz / (inputRateHz * double(up));
    const auto length = std::int64_t(std::ceil((kStopbandDb - 8.0) / (2.285 * width))) + 1;
    return (length + up - 1) / up;
}

std::unique_ptr<PolyphaseFilter> PolyphaseFilter::create(double inputRateHz, double outputRateHz) {
    if (!(inputRateHz >= 1.0) || !(outputRateHz >= 1.0) || inputRateHz > 1e6 || outputRateHz > 1e6 ||
        inputRateHz != std::floor(inputRateHz) || outputRateHz != std::floor(outputRateHz))
        return nullptr;
    const auto in = std::int64_t(inputRateHz);
    const auto out = std::int64_t(outputRateHz);
    const std::int64_t common = std::gcd(in, out);
    const std::int64_t up = out / common;
    const std::int64_t down = in / common;
    if (up == 1 && down == 1)
        return nullptr;
    // Too low a rate leaves no passband below the transition.
    if (std::min(inputRateHz, outputRateHz) / 2 <= 2 * kTransitionHz)
        return nullptr;
    if (tapsPerPhase(up, inputRateHz) * up > kMaxCoefficients)
        return nullptr;
    return std::unique_ptr<PolyphaseFilter>(new PolyphaseFilter(up, down, inputRateHz));
}

PolyphaseFilter::PolyphaseFilter(std::int64_t up, std::int64_t down, double inputRateHz)
    : m_up(up)
    , m_down(down) {
    // Designed at the upsampled rate: a Kaiser-windowed sinc whose stopband starts at the lower Nyquist
    // frequency, so nothing above it folds back (decimation) or images remain (interpolation).
    const double rate = inputRateHz * double(up);
    const double nyquist = std::min(inputRateHz, inputRateHz * double(up) / double(down)) / 2;
    const double cutoff = (nyquist - kTransitionHz / 2) / rate; // cycles per sample
    const double beta = 0.1102 * (kStopbandDb - 8.7);
    m_taps = tapsPerPhase(up, inputRateHz);
    const std::int64_t length = m_taps * up;
    std::vector<double> prototype(static_cast<size_t>(length));
    const double middle = double(length - 1) / 2;
    for (std::int64_t n = 0; n < length; ++n) {
        const double t = double(n) - middle;
        const double sinc =
            t == 0 ? 2 * cutoff : std::sin(2 * std::numbers::pi * cutoff * t) / (std::numbers::pi * t);
        const double ratio = t / middle;
        const double window = besselI0(beta * std::sqrt(std::max(0.0, 1 - ratio * ratio))) / besselI0(beta);
        // Zero-stuffing by L leaves 1/L of the level: the filter gives it back.
        prototype[size_t(n)] = sinc * window * double(up);
    }
    m_phases.resize(size_t(length));
    for (std::int64_t phase = 0; phase < up; ++phase)
        for (std::int64_t j = 0; j < m_taps; ++j)
            m_phases[size_t(phase * m_taps + (m_taps - 1 - j))] = float(prototype[size_t(phase + j * up)]);
    m_history.assign(size_t(m_taps - 1), 0.0f);
    m_first = -(m_taps - 1);
}

std::int64_t PolyphaseFilter::process(const float* input, std::int64_t frames, float* output,
                                      std::int64_t capacity) {
    if (frames > 0)
        m_history.insert(m_history.end(), input, input + frames);
    const std::int64_t last = m_first + std::int64_t(m_history.size()) - 1;
    std::int64_t produced = 0;
    while (produced < capacity) {
        // Output n sits at n * M on the upsampled grid; its newest input is the one at or before it.
        const std::int64_t position = m_nextOutput * m_down;
        const std::int64_t newest = position / m_up;
        if (newest > last)
            break;
        const std::int64_t phase = position - newest * m_up;
        const float* taps = m_phases.data() + phase * m_taps;
        const float* samples = m_history.data() + (newest - (m_taps - 1) - m_first);
        output[produced++] = dot(taps, samples, m_taps);
        ++m_nextOutput;
    }
    // Keep what the next output still reads.
    const std::int64_t oldestNeeded = (m_nextOutput * m_down) / m_up - (m_taps - 1);
    if (const std::int64_t drop = std::min(oldestNeeded - m_first, std::int64_t(m_history.size()));
        drop > 0) {
        m_history.erase(m_history.begin(), m_history.begin() + drop);
        m_first += drop;
    }
    return produced;
}

#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// A streaming mono resampler for small whole-number ratios (24 <-> 48 kHz, 48 -> 16 kHz, 16 -> 24 kHz):
// up by L, low-pass, down by M with one windowed-sinc filter split into L phases. It hands out every
// sample as soon as its input is there and delays by half the filter, about a millisecond; libsoxr keeps
// 5 to 13 ms back at these ratios. Speech only needs what lies 1 kHz below the lower Nyquist frequency.
class PolyphaseFilter {
public:
    // Null unless both rates are whole numbers whose ratio reduces to L/M with L and M at most kMaxFactor
    // (and not 1/1).
    static std::unique_ptr<PolyphaseFilter> create(double inputRateHz, double outputRateHz);

    static constexpr std::int64_t kMaxFactor = 3;
    // Between passband and stopband; the stopband starts at the lower of the two Nyquist frequencies.
    static constexpr double kTransitionHz = 2000.0;
    static constexpr double kStopbandDb = 80.0;

    // Appends `frames` samples and writes up to `capacity` output samples; returns how many. Input whose
    // output did not fit waits for the next call.
    std::int64_t process(const float* input, std::int64_t frames, float* output, std::int64_t capacity);

private:
    PolyphaseFilter(std::int64_t up, std::int64_t down, double inputRateHz);

    std::int64_t m_up;
    std::int64_t m_down;
    std::int64_t m_taps; // per phase
    // Phase p's taps in the order of the input samples they weigh, oldest first: m_phases[p * m_taps + j].
    std::vector<float> m_phases;
    // Input samples from index m_first on; the first m_taps - 1 of the stream are zeros.
    std::vector<float> m_history;
    std::int64_t m_first;
    std::int64_t m_nextOutput = 0;
};

#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// A streaming mono resampler for whole-number rates (24 <-> 48 kHz, 48 or 44.1 -> 16 kHz, 24 -> 44.1 kHz):
// up by L, low-pass, down by M with one windowed-sinc filter split into L phases. It hands out every
// sample as soon as its input is there and delays by half the filter, about a millisecond; libsoxr keeps
// 5 to 13 ms back at these rates. Speech only needs what lies 1 kHz below the lower Nyquist frequency.
class PolyphaseFilter {
public:
    // Null unless both rates are whole numbers of another ratio than 1/1 whose filter (L phases, its
    // length growing with L times the input rate) has at most kMaxCoefficients.
    static std::unique_ptr<PolyphaseFilter> create(double inputRateHz, double outputRateHz);

    // 256 KB: the 44.1 kHz family against 16, 24 and 48 kHz needs 160 or 147 phases, about 17,700 in all.
    static constexpr std::int64_t kMaxCoefficients = 65536;
    // Between passband and stopband; the stopband starts at the lower of the two Nyquist frequencies.
    static constexpr double kTransitionHz = 2000.0;
    static constexpr double kStopbandDb = 80.0;

    // Appends `frames` samples and writes up to `capacity` output samples; returns how many. Input whose
    // output did not fit waits for the next call.
    std::int64_t process(const float* input, std::int64_t frames, float* output, std::int64_t capacity);

private:
    PolyphaseFilter(std::int64_t up, std::int64_t down, double inputRateHz);
    static std::int64_t tapsPerPhase(std::int64_t up, double inputRateHz);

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

#pragma once

#include <cstdint>
#include <soxr.h>
#include <vector>

// Mono float frames at the capture rate to mono signed 16-bit frames at the output rate (clipped).
// The resampler keeps its filter state between blocks, so consecutive blocks form one continuous stream.
// Used by one thread at a time.
class SampleConverter {
public:
    SampleConverter(double inputRateHz, double outputRateHz);
    ~SampleConverter();
    SampleConverter(const SampleConverter&) = delete;
    SampleConverter& operator=(const SampleConverter&) = delete;

    bool valid() const { return m_soxr != nullptr; }
    // Room the output of `frames` input frames needs: the proportional count plus 16 frames.
    std::size_t outputCapacity(std::size_t frames) const;
    // The converted frames of `frames` input frames; empty when nothing came out or conversion failed.
    std::vector<std::int16_t> convert(const float* samples, std::size_t frames);

private:
    soxr_t m_soxr = nullptr;
    double m_inputRateHz;
    double m_outputRateHz;
};

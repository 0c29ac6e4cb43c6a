#pragma once

#include "sound/PolyphaseFilter.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <soxr.h>
#include <vector>

// One mono resampler in streaming mode: for the whole-number rates of live speech (24 <-> 48 kHz,
// 48 or 44.1 -> 16 kHz, ...) with 16-bit or float samples a filter of our own that keeps about a millisecond
// back, otherwise libsoxr (5 to 13 ms at these rates). Its filter state carries over from one block to the
// next; the end of input is never signalled, so no block is ever flushed mid-stream.
// Not safe for concurrent use: each instance has one feeding thread.
class Resampler {
public:
    // Null when the rates or types cannot be converted.
    static std::unique_ptr<Resampler> create(double inputRateHz, double outputRateHz,
                                             soxr_datatype_t inputType, soxr_datatype_t outputType);
    ~Resampler();
    Resampler(const Resampler&) = delete;
    Resampler& operator=(const Resampler&) = delete;

    double inputRateHz() const { return m_inputRateHz; }
    double outputRateHz() const { return m_outputRateHz; }

    // Room the output of one block of `frames` needs: the resampled length plus a margin of 256 frames.
    // libsoxr hands out what it has finished only when there is room for it; a tight margin leaves a
    // backlog that never drains while the stream runs, and every later sample waits behind it.
    static std::int64_t outputCapacity(std::int64_t frames, double inputRateHz, double outputRateHz);

    // Resamples `frames` input samples into `output` (room for `capacity` samples). Returns the number of
    // samples produced, or -1 when libsoxr reports an error.
    std::int64_t process(const void* input, std::int64_t frames, void* output, std::int64_t capacity);

private:
    Resampler(soxr_t soxr, std::unique_ptr<PolyphaseFilter> filter, double inputRateHz, double outputRateHz,
              std::size_t inputSampleBytes, std::size_t outputSampleBytes);

    std::int64_t filter(const void* input, std::int64_t frames, void* output, std::int64_t capacity);

    soxr_t m_soxr; // null when m_filter converts
    std::unique_ptr<PolyphaseFilter> m_filter;
    std::vector<float> m_floatInput;
    std::vector<float> m_floatOutput;
    double m_inputRateHz;
    double m_outputRateHz;
    std::size_t m_inputSampleBytes;
    std::size_t m_outputSampleBytes;
};

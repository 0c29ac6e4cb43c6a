#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <soxr.h>

// RAII over one mono libsoxr resampler in streaming mode. Its filter state carries over from one block
// to the next; the end of input is never signalled, so no block is ever flushed mid-stream.
// Not safe for concurrent use: each instance has one feeding thread.
class SoxrStream {
public:
    // Null when libsoxr refuses the rates or types.
    static std::unique_ptr<SoxrStream> create(double inputRateHz, double outputRateHz,
                                              soxr_datatype_t inputType, soxr_datatype_t outputType);
    ~SoxrStream();
    SoxrStream(const SoxrStream&) = delete;
    SoxrStream& operator=(const SoxrStream&) = delete;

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
    SoxrStream(soxr_t soxr, double inputRateHz, double outputRateHz, std::size_t inputSampleBytes,
               std::size_t outputSampleBytes);

    soxr_t m_soxr;
    double m_inputRateHz;
    double m_outputRateHz;
    std::size_t m_inputSampleBytes;
    std::size_t m_outputSampleBytes;
};

#include "sound/Resampler.h"

#include <algorithm>
#include <cmath>

namespace {

size_t sampleBytes(soxr_datatype_t type) {
    switch (type) {
    case SOXR_INT16_I:
        return 2;
    case SOXR_FLOAT64_I:
        return 8;
    default:
        return 4;
    }
}

} // namespace

std::unique_ptr<Resampler> Resampler::create(double inputRateHz, double outputRateHz,
                                             soxr_datatype_t inputType, soxr_datatype_t outputType) {
    if (!(inputRateHz > 0) || !(outputRateHz > 0) || !std::isfinite(inputRateHz) ||
        !std::isfinite(outputRateHz))
        return nullptr;
    const bool plainTypes = (inputType == SOXR_INT16_I || inputType == SOXR_FLOAT32_I) &&
                            (outputType == SOXR_INT16_I || outputType == SOXR_FLOAT32_I);
    if (std::unique_ptr<PolyphaseFilter> filter =
            plainTypes ? PolyphaseFilter::create(inputRateHz, outputRateHz) : nullptr)
        return std::unique_ptr<Resampler>(new Resampler(nullptr, std::move(filter), inputRateHz, outputRateHz,
                                                        sampleBytes(inputType), sampleBytes(outputType)));
    soxr_io_spec_t io = soxr_io_spec(inputType, outputType);
    // Dither would make 16-bit output differ from run to run for the same input.
    io.flags |= SOXR_NO_DITHER;
    // Live speech: a minimum-phase filter delays least (about 7 ms at these rates, against 20 ms for
    // intermediate phase), and speech does not mind its phase response.
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ | SOXR_MINIMUM_PHASE, 0);
    // One thread: the caller's. Several would spin up OpenMP workers for 20 ms blocks.
    soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
    // Small transform blocks: with the default (2^17) libsoxr holds back tens of milliseconds of a
    // 20 ms-block stream before it hands anything out.
    runtime.log2_large_dft_size = 10;
    soxr_error_t error = nullptr;
    soxr_t soxr = soxr_create(inputRateHz, outputRateHz, 1, &error, &io, &quality, &runtime);
    if (error || !soxr) {
        soxr_delete(soxr);
        return nullptr;
    }
    return std::unique_ptr<Resampler>(new Resampler(soxr, nullptr, inputRateHz, outputRateHz,
                                                    sampleBytes(inputType), sampleBytes(outputType)));
}

Resampler::Resampler(soxr_t soxr, std::unique_ptr<PolyphaseFilter> filter, double inputRateHz,
                     double outputRateHz, size_t inputSampleBytes, size_t outputSampleBytes)
    : m_soxr(soxr)
    , m_filter(std::move(filter))
    , m_inputRateHz(inputRateHz)
    , m_outputRateHz(outputRateHz)
    , m_inputSampleBytes(inputSampleBytes)
    , m_outputSampleBytes(outputSampleBytes) {}

Resampler::~Resampler() {
    if (m_soxr)
        soxr_delete(m_soxr);
}

std::int64_t Resampler::outputCapacity(std::int64_t frames, double inputRateHz, double outputRateHz) {
    return std::int64_t(std::floor(double(frames) * (outputRateHz / inputRateHz))) + 256;
}

std::int64_t Resampler::process(const void* input, std::int64_t frames, void* output, std::int64_t capacity) {
    if (m_filter)
        return filter(input, frames, output, capacity);
    // libsoxr takes only as much input as the output has room for; feed the rest in further rounds so a
    // block is never cut short. A null input would mean end of stream, so it is never passed.
    const auto* in = static_cast<const char*>(input);
    auto* out = static_cast<char*>(output);
    std::int64_t consumed = 0;
    std::int64_t produced = 0;
    do {
        size_t inputDone = 0;
        size_t outputDone = 0;
        const soxr_error_t error = soxr_process(
            m_soxr, in + size_t(consumed) * m_inputSampleBytes, size_t(frames - consumed), &inputDone,
            out + size_t(produced) * m_outputSampleBytes, size_t(capacity - produced), &outputDone);
        if (error)
            return -1;
        consumed += std::int64_t(inputDone);
        produced += std::int64_t(outputDone);
        if (inputDone == 0 && outputDone == 0)
            break;
    } while (consumed < frames && produced < capacity);
    return produced;
}

std::int64_t Resampler::filter(const void* input, std::int64_t frames, void* output, std::int64_t capacity) {
    // 16-bit samples scale to and from [-1, 1) as libsoxr does: by 32768, rounded, clipped.
    const float* in = static_cast<const float*>(input);
    if (m_inputSampleBytes == 2) {
        m_floatInput.resize(size_t(std::max<std::int64_t>(frames, 0)));
        const auto* samples = static_cast<const std::int16_t*>(input);
        for (std::int64_t i = 0; i < frames; ++i)
            m_floatInput[size_t(i)] = float(samples[i]) / 32768.0f;
        in = m_floatInput.data();
    }
    if (m_outputSampleBytes != 2)
        return m_filter->process(in, frames, static_cast<float*>(output), capacity);
    m_floatOutput.resize(size_t(std::max<std::int64_t>(capacity, 0)));
    const std::int64_t produced = m_filter->process(in, frames, m_floatOutput.data(), capacity);
    auto* samples = static_cast<std::int16_t*>(output);
    for (std::int64_t i = 0; i < produced; ++i)
        samples[i] =
            std::int16_t(std::clamp(std::lround(m_floatOutput[size_t(i)] * 32768.0f), -32768L, 32767L));
    return produced;
}

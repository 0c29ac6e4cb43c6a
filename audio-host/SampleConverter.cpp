#include "SampleConverter.h"

SampleConverter::SampleConverter(double inputRateHz, double outputRateHz)
    : m_inputRateHz(inputRateHz)
    , m_outputRateHz(outputRateHz) {
    if (inputRateHz <= 0 || outputRateHz <= 0)
        return;
    soxr_error_t error = nullptr;
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_INT16_I);
    // Medium quality keeps the filter short (low delay); speech needs no more.
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_MQ, 0);
    m_soxr = soxr_create(inputRateHz, outputRateHz, 1, &error, &io, &quality, nullptr);
    if (error)
        m_soxr = nullptr;
}

SampleConverter::~SampleConverter() {
    if (m_soxr)
        soxr_delete(m_soxr);
}

std::size_t SampleConverter::outputCapacity(std::size_t frames) const {
    return static_cast<std::size_t>(static_cast<double>(frames) * (m_outputRateHz / m_inputRateHz)) + 16;
}

std::vector<std::int16_t> SampleConverter::convert(const float* samples, std::size_t frames) {
    if (!m_soxr || frames == 0)
        return {};
    std::vector<std::int16_t> output(outputCapacity(frames));
    std::size_t consumed = 0;
    std::size_t produced = 0;
    if (soxr_process(m_soxr, samples, frames, &consumed, output.data(), output.size(), &produced))
        return {};
    output.resize(produced);
    return output;
}

#include "audio/DownlinkConverter.h"

#include <QtEndian>

std::unique_ptr<DownlinkConverter> DownlinkConverter::create(quint32 sourceSampleRateHz,
                                                             AudioFormat outputFormat) {
    if (sourceSampleRateHz == 0 || !outputFormat.isValid())
        return nullptr;
    auto converter =
        Resampler::create(sourceSampleRateHz, outputFormat.sampleRateHz, SOXR_INT16_I, SOXR_FLOAT32_I);
    if (!converter)
        return nullptr;
    return std::unique_ptr<DownlinkConverter>(
        new DownlinkConverter(std::move(converter), sourceSampleRateHz, outputFormat));
}

DownlinkConverter::DownlinkConverter(std::unique_ptr<Resampler> converter, quint32 sourceSampleRateHz,
                                     AudioFormat outputFormat)
    : m_converter(std::move(converter))
    , m_sourceSampleRateHz(sourceSampleRateHz)
    , m_outputFormat(outputFormat) {}

std::optional<std::vector<float>> DownlinkConverter::convert(QByteArrayView data) {
    if (data.size() <= 1)
        return std::nullopt;
    const qint64 frames = data.size() / 2;
    m_input.resize(size_t(frames));
    // The bytes may sit at any address: read each sample byte-wise.
    for (qint64 i = 0; i < frames; ++i)
        m_input[size_t(i)] = qFromLittleEndian<qint16>(data.data() + 2 * i);
    const qint64 capacity =
        Resampler::outputCapacity(frames, m_sourceSampleRateHz, m_outputFormat.sampleRateHz);
    std::vector<float> output(static_cast<size_t>(capacity));
    const qint64 produced = m_converter->process(m_input.data(), frames, output.data(), capacity);
    if (produced <= 0)
        return std::nullopt;
    output.resize(size_t(produced));
    return output;
}

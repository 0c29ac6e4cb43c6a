/*
 * Turns blocks of microphone floats into 16-bit mono PCM through one resampler kept for the
 * converter's whole life. create() fixes the input format and both rates; convert() then picks the
 * first channel, resamples it and returns just the samples produced. Filter state carries over
 * between calls, so blocks must come in stream order.
 */
#include "audio/UplinkConverter.h"

#include <QtEndian>

std::unique_ptr<UplinkConverter> UplinkConverter::create(AudioFormat inputFormat,
                                                         quint32 targetSampleRateHz) {
    if (!inputFormat.isValid() || targetSampleRateHz == 0)
        return nullptr;
    // The resampler also changes float to 16-bit, so convert() needs no sample conversion of its
    // own.
    auto converter =
        Resampler::create(inputFormat.sampleRateHz, targetSampleRateHz, SOXR_FLOAT32_I, SOXR_INT16_I);
    if (!converter)
        return nullptr;
    return std::unique_ptr<UplinkConverter>(
        new UplinkConverter(std::move(converter), inputFormat, targetSampleRateHz));
}

UplinkConverter::UplinkConverter(std::unique_ptr<Resampler> converter, AudioFormat inputFormat,
                                 quint32 outputSampleRateHz)
    : m_converter(std::move(converter))
    , m_inputFormat(inputFormat)
    , m_outputSampleRateHz(outputSampleRateHz) {}

std::optional<QByteArray> UplinkConverter::convert(const float* interleaved, qint64 frames,
                                                   AudioFormat format) {
    // The filter state belongs to the creation format; a block in another format would be garbled.
    if (!interleaved || frames <= 0 || format != m_inputFormat)
        return std::nullopt;
    const float* mono = interleaved;
    if (format.channels > 1) {
        m_firstChannel.resize(size_t(frames));
        // For stereo, frames 0, 1 and 2 are read from indexes 0, 2 and 4.
        for (qint64 i = 0; i < frames; ++i)
            m_firstChannel[size_t(i)] = interleaved[i * format.channels];
        mono = m_firstChannel.data();
    }
    const qint64 capacity = Resampler::outputCapacity(frames, format.sampleRateHz, m_outputSampleRateHz);
    QByteArray output(capacity * qint64(sizeof(qint16)), Qt::Uninitialized);
    const qint64 produced = m_converter->process(mono, frames, output.data(), capacity);
    if (produced <= 0)
        return std::nullopt;
    // The array was sized for the capacity and never initialized, so the unwritten tail must go:
    // 320 samples produced leave 640 bytes.
    output.truncate(produced * qint64(sizeof(qint16)));
    if constexpr (Q_BYTE_ORDER == Q_BIG_ENDIAN) {
        auto* samples = reinterpret_cast<qint16*>(output.data());
        for (qint64 i = 0; i < produced; ++i)
            samples[i] = qToLittleEndian(samples[i]);
    }
    return output;
}

#pragma once

#include "audio/AudioFormat.h"
#include "sound/Resampler.h"

#include <QByteArray>

#include <memory>
#include <optional>
#include <vector>

// Microphone buffers (float, any rate and channel count) to engine PCM: signed 16-bit little-endian mono
// at the target rate, clipped. The first channel is the one converted. One feeding thread only.
class UplinkConverter {
public:
    // Null when the format pair cannot be converted.
    static std::unique_ptr<UplinkConverter> create(AudioFormat inputFormat, quint32 targetSampleRateHz);

    // `frames` interleaved frames in `format` (the format given at creation). Nothing when the block
    // cannot be converted or yields no output yet.
    std::optional<QByteArray> convert(const float* interleaved, qint64 frames, AudioFormat format);

    AudioFormat inputFormat() const { return m_inputFormat; }
    quint32 outputSampleRateHz() const { return m_outputSampleRateHz; }

private:
    UplinkConverter(std::unique_ptr<Resampler> converter, AudioFormat inputFormat,
                    quint32 outputSampleRateHz);

    std::unique_ptr<Resampler> m_converter;
    AudioFormat m_inputFormat;
    quint32 m_outputSampleRateHz;
    // The first channel of a multi-channel block; grows to the largest block seen.
    std::vector<float> m_firstChannel;
};

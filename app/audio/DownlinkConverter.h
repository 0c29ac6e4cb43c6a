#pragma once

#include "audio/AudioFormat.h"
#include "sound/Resampler.h"

#include <QByteArrayView>

#include <memory>
#include <optional>
#include <vector>

// Engine PCM (signed 16-bit little-endian mono at the source rate) to float samples at an output device's
// rate; the device's channels are filled from this mono signal when rendering. One feeding thread only.
class DownlinkConverter {
public:
    // Null when the format pair cannot be converted.
    static std::unique_ptr<DownlinkConverter> create(quint32 sourceSampleRateHz, AudioFormat outputFormat);

    // Nothing for fewer than 2 bytes, on a conversion error or while the filter has produced no output yet.
    // A trailing odd byte is ignored.
    std::optional<std::vector<float>> convert(QByteArrayView data);

    quint32 sourceSampleRateHz() const { return m_sourceSampleRateHz; }
    AudioFormat outputFormat() const { return m_outputFormat; }

private:
    DownlinkConverter(std::unique_ptr<Resampler> converter, quint32 sourceSampleRateHz,
                      AudioFormat outputFormat);

    std::unique_ptr<Resampler> m_converter;
    quint32 m_sourceSampleRateHz;
    AudioFormat m_outputFormat;
    std::vector<qint16> m_input;
};

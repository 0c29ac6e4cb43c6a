#pragma once

#include <QtGlobal>

// A device's stream format inside the application: 32-bit float samples, interleaved, at the device's own
// rate and channel count.
struct AudioFormat {
    quint32 sampleRateHz = 0;
    quint32 channels = 0;

    bool isValid() const { return sampleRateHz > 0 && channels > 0; }
    friend bool operator==(const AudioFormat&, const AudioFormat&) = default;
};

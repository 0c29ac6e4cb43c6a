#pragma once

#include "audio/AudioFormat.h"

#include <QByteArray>

// A sink or source of the sound server as the application sees it.
struct PulseDevice {
    quint32 index = 0;
    QByteArray name;
    // The device's own rate and channel count; streams to or from it use float samples in that layout.
    AudioFormat format;
};

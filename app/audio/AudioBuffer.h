#pragma once

#include <QtGlobal>

// One output buffer handed to a render callback: `channels` interleaved channels in room for `capacity`
// floats. A device may hand several (one per channel when not interleaved); `data` may be null.
struct AudioBuffer {
    float* data = nullptr;
    quint32 channels = 1;
    qint64 capacity = 0;
};

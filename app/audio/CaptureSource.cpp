#include "audio/CaptureSource.h"

#include <QHashFunctions>

size_t qHash(const CaptureSource& source, size_t seed) noexcept {
    return qHashMulti(seed, source.id, source.label, source.active);
}

#include "ReceiveFuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return ReceiveFuzzing::run(QStringLiteral("gemini"), QStringLiteral("Gemini: "), data, size);
}

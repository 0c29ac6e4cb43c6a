#include "services/VoiceConfig.h"

#include <QJsonDocument>

#include <cstddef>
#include <cstdint>

// Any configuration answer must decode to a usable catalogue.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QJsonDocument document = QJsonDocument::fromJson(
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)));
    const VoiceConfig config = VoiceConfig::decode(document.object());
    if (config.unitSeconds <= 0)
        __builtin_trap();
    return 0;
}

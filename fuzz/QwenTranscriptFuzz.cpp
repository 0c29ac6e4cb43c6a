#include "translation/QwenTranscriptState.h"

#include <QJsonDocument>

#include <cstddef>
#include <cstdint>

// The input is a few events separated by line feeds; lines that are not JSON objects are skipped, as
// the session drops them.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QwenTranscriptState state;
    for (const QByteArray& line : input.split('\n')) {
        const QJsonDocument document = QJsonDocument::fromJson(line);
        if (!document.isObject())
            continue;
        const QwenTextUpdate update = state.accept(document.object());
        // Source text is only ever reported when some item has text; a final translation is never empty.
        if (update.sourceSnapshot && update.sourceSnapshot->isEmpty())
            __builtin_trap();
        if (update.targetFinal && update.targetFinal->isEmpty())
            __builtin_trap();
    }
    return 0;
}

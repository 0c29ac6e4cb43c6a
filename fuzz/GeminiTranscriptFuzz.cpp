#include "translation/GeminiTranscriptState.h"

#include <QJsonDocument>

#include <cstddef>
#include <cstdint>

// The input is a few messages separated by line feeds. The first byte of each moves the clock on by up
// to 25.5 s; the rest is the message. A message that is not a JSON object runs only the timers, as on a
// live session.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    GeminiTranscriptState state;
    double now = 1000;
    for (const QByteArray& line : input.split('\n')) {
        std::optional<QJsonObject> content;
        if (!line.isEmpty()) {
            now += static_cast<uint8_t>(line.front()) / 10.0;
            const QJsonDocument document = QJsonDocument::fromJson(line.sliced(1));
            if (document.isObject()) {
                const QJsonValue server = document.object().value(u"serverContent");
                content = server.isObject() ? server.toObject() : document.object();
            }
        }
        const GeminiTextUpdate update = state.accept(content, now);
        // A closed turn always has both texts, a translation to show and no snapshot of its own.
        if (update.finalSource.has_value() != update.finalTarget.has_value())
            __builtin_trap();
        if (update.finalTarget && (update.finalTarget->isEmpty() || update.targetSnapshot))
            __builtin_trap();
        if (update.finalTarget && update.sourceSnapshot && update.sourceSnapshot->isEmpty())
            __builtin_trap();
    }
    return 0;
}

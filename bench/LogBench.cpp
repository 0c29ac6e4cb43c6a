#include "support/Log.h"

#include <QDateTime>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

// Formatting happens on the caller's thread, audio threads included: keep it cheap.
static void BM_LogFormatLine(benchmark::State& state) {
    const QVariantMap fields{{u"direction"_s, u"inbound"_s},
                             {u"engine"_s, u"gemini"_s},
                             {u"frames"_s, 1234},
                             {u"reason"_s, u"socket closed: \"going away\"\n"_s}};
    for (auto _ : state) {
        const QString ts = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
        benchmark::DoNotOptimize(Log::formatLine(ts, u"ws_closed", fields));
    }
}
BENCHMARK(BM_LogFormatLine);

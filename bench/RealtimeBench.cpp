#include "translation/EngineDialect.h"
#include "translation/SessionInbox.h"

#include <QtEndian>

#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

QByteArray tone(int samples) {
    QByteArray pcm(samples * 2, Qt::Uninitialized);
    for (int i = 0; i < samples; ++i)
        qToLittleEndian(qint16(8000 * std::sin(i * 0.05)), pcm.data() + 2 * i);
    return pcm;
}

class CountingSink final : public SessionInbox::Sink {
public:
    void audio(const QByteArray& pcm) override { bytes += pcm.size(); }
    void sendSetup() override {}
    void ready() override {}
    void finished() override {}
    void detected(const QString&, const QString&) override {}
    void goAway(std::optional<double>) override {}
    void failure(const QString&) override {}
    void source(const QString&, bool) override {}
    void target(const QString&, bool) override {}
    void targetSnapshot(const QString&) override {}
    void interrupted() override {}
    qint64 bytes = 0;
};

// One outgoing 20 ms chunk at 16 kHz: Base64, event id and JSON text.
void BM_AudioMessage(benchmark::State& state, const QString& engine) {
    const std::unique_ptr<EngineDialect> dialect = EngineDialect::forEngine(engine, {});
    const QByteArray pcm = tone(320);
    for (auto _ : state)
        benchmark::DoNotOptimize(dialect->audioMessage(pcm, 16000));
}
BENCHMARK_CAPTURE(BM_AudioMessage, gemini, u"gemini"_s);
BENCHMARK_CAPTURE(BM_AudioMessage, qwen, u"qwen"_s);

// One received text frame with 40 ms of 24 kHz audio, from Qt's text up to the delegate call.
void BM_ReceiveAudio(benchmark::State& state, const QString& engine) {
    const QString audio = QString::fromLatin1(tone(960).toBase64());
    const QString frame =
        engine == u"qwen"
            ? uR"({"type":"response.audio.delta","item_id":"item_1","delta":"%1"})"_s.arg(audio)
            : uR"({"serverContent":{"modelTurn":{"parts":[{"inlineData":{"mimeType":"audio/pcm;rate=24000","data":"%1"}}]}}})"_s
                  .arg(audio);
    CountingSink sink;
    SessionInbox inbox(engine, u"inbound"_s, u"bench"_s, sink);
    for (auto _ : state)
        inbox.receiveText(frame.toUtf8());
    benchmark::DoNotOptimize(sink.bytes);
}
BENCHMARK_CAPTURE(BM_ReceiveAudio, gemini, u"gemini"_s);
BENCHMARK_CAPTURE(BM_ReceiveAudio, qwen, u"qwen"_s);

} // namespace

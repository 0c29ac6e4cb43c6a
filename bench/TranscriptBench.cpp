#include "translation/GeminiTranscriptState.h"
#include "translation/QwenTranscriptState.h"

#include <QJsonArray>

#include <benchmark/benchmark.h>
#include <cstdint>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Gemini: what a live session sees, one entry per message. Most messages carry only audio; transcription
// fragments of both sides come in between, and some outputs carry no text.
struct GeminiMessage {
    std::optional<QJsonObject> content;
    double gapSeconds;
};

QJsonObject geminiAudio() {
    const QJsonObject part{{u"inlineData"_s, QJsonObject{{u"mimeType"_s, u"audio/pcm;rate=24000"_s},
                                                         {u"data"_s, QString(640, u'A')}}}};
    return QJsonObject{{u"modelTurn"_s, QJsonObject{{u"parts"_s, QJsonArray{part}}}}};
}

QJsonObject geminiText(const char16_t* side, const QString& text, bool finished = false) {
    QJsonObject transcription{{u"text"_s, text}};
    if (finished)
        transcription.insert(u"finished"_s, true);
    return QJsonObject{{QString::fromUtf16(side), transcription}};
}

// One turn of `sentences` sentences, spoken over roughly `seconds`; ends with "finished" unless the
// turn is long enough for the sentence split to end it.
void appendGeminiTurn(std::vector<GeminiMessage>& messages, int sentences, double seconds, bool finish) {
    const QStringList heard{u"Thanks everyone "_s, u"for joining, "_s, u"let's look at "_s,
                            u"the numbers for "_s, u"this quarter. "_s};
    const QStringList said{u"感谢大家"_s, u"参加，"_s, u"我们来看"_s, u"本季度的"_s, u"数字。"_s};
    std::vector<GeminiMessage> turn;
    for (int sentence = 0; sentence < sentences; ++sentence) {
        for (qsizetype i = 0; i < heard.size(); ++i) {
            turn.push_back({geminiText(u"inputTranscription", heard[i]), 0});
            turn.push_back({geminiAudio(), 0});
            turn.push_back({geminiText(u"outputTranscription", said[i]), 0});
            turn.push_back({geminiAudio(), 0});
            turn.push_back({geminiAudio(), 0});
        }
        turn.push_back({QJsonObject{{u"outputTranscription"_s, QJsonObject()}}, 0});
    }
    if (finish)
        turn.push_back({geminiText(u"outputTranscription", QString(), true), 0});
    for (GeminiMessage& message : turn)
        message.gapSeconds = seconds / static_cast<double>(turn.size());
    messages.insert(messages.end(), turn.begin(), turn.end());
    messages.push_back({std::nullopt, 0.5});
}

void runGemini(benchmark::State& state, const std::vector<GeminiMessage>& messages) {
    GeminiTranscriptState assembler;
    double now = 1000;
    std::size_t next = 0;
    std::int64_t turns = 0;
    for (auto _ : state) {
        const GeminiMessage& message = messages[next];
        now += message.gapSeconds;
        const GeminiTextUpdate update = assembler.accept(message.content, now);
        turns += update.finalTarget.has_value();
        benchmark::DoNotOptimize(update);
        next = next + 1 == messages.size() ? 0 : next + 1;
    }
    state.SetItemsProcessed(state.iterations());
    // Shows the sequence really closes turns the intended way.
    state.counters["messages_per_turn"] = turns > 0 ? static_cast<double>(state.iterations()) / turns : 0;
}

void BM_GeminiShortTurns(benchmark::State& state) {
    std::vector<GeminiMessage> messages;
    for (int turn = 0; turn < 4; ++turn)
        appendGeminiTurn(messages, 1 + turn % 2, 3, true);
    runGemini(state, messages);
}
BENCHMARK(BM_GeminiShortTurns);

// Long monologues: every turn runs past the long-turn limit and is cut at a sentence end.
void BM_GeminiLongTurns(benchmark::State& state) {
    std::vector<GeminiMessage> messages;
    appendGeminiTurn(messages, 6, 14, false);
    runGemini(state, messages);
}
BENCHMARK(BM_GeminiLongTurns);

// Qwen: a turn is growing source snapshots, the assistant item, growing target snapshots and deltas,
// then the final transcript. Item ids are unique for the whole run, as on a live session.
void appendQwenTurn(std::vector<QJsonObject>& events, int turn) {
    const QString sourceItem = u"item_src_"_s + QString::number(turn);
    const QString assistantItem = u"item_ast_"_s + QString::number(turn);
    const QStringList heard{u"Thanks everyone"_s, u" for joining,"_s, u" let's look at"_s,
                            u" the numbers for"_s, u" this quarter."_s};
    const QStringList said{u"感谢大家"_s, u"参加，"_s, u"我们来看"_s, u"本季度的"_s, u"数字。"_s};
    QString text;
    for (const QString& piece : heard) {
        events.push_back({{u"type"_s, u"conversation.item.input_audio_transcription.text"_s},
                          {u"item_id"_s, sourceItem},
                          {u"text"_s, text},
                          {u"stash"_s, piece}});
        text += piece;
    }
    events.push_back({{u"type"_s, u"conversation.item.input_audio_transcription.completed"_s},
                      {u"item_id"_s, sourceItem},
                      {u"transcript"_s, text}});
    events.push_back({{u"type"_s, u"conversation.item.created"_s},
                      {u"previous_item_id"_s, sourceItem},
                      {u"item"_s, QJsonObject{{u"id"_s, assistantItem}, {u"role"_s, u"assistant"_s}}}});
    QString translation;
    for (const QString& piece : said) {
        events.push_back({{u"type"_s, u"response.audio_transcript.text"_s},
                          {u"item_id"_s, assistantItem},
                          {u"text"_s, translation},
                          {u"stash"_s, piece}});
        events.push_back({{u"type"_s, u"response.audio_transcript.delta"_s},
                          {u"item_id"_s, assistantItem},
                          {u"delta"_s, piece}});
        events.push_back({{u"type"_s, u"response.audio.delta"_s}, {u"delta"_s, QString(640, u'A')}});
        translation += piece;
    }
    events.push_back({{u"type"_s, u"response.audio_transcript.done"_s},
                      {u"item_id"_s, assistantItem},
                      {u"transcript"_s, translation}});
}

void BM_QwenTurns(benchmark::State& state) {
    std::vector<QJsonObject> events;
    for (int turn = 0; turn < 2000; ++turn)
        appendQwenTurn(events, turn);
    auto assembler = std::make_unique<QwenTranscriptState>();
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(assembler->accept(events[next]));
        if (++next == events.size()) {
            // The ids repeat from here on; a fresh session would not have seen them.
            state.PauseTiming();
            assembler = std::make_unique<QwenTranscriptState>();
            next = 0;
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_QwenTurns);

} // namespace

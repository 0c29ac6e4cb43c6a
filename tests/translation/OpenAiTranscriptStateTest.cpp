/*
 * Checks how transcript deltas are cut into turns, as a table of scripts. A script is a list of
 * steps, which run() feeds to a fresh state in order while writing the resulting updates as text
 * lines. Both the stream's own time in milliseconds and a clock in seconds are plain inputs, so no
 * test waits for real time.
 */
#include "translation/OpenAiTranscriptState.h"

#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// One thing that reaches the assembler: a delta of either side at a stream time, a tick, or the end.
struct Step {
    enum Kind { source, target, tick, flush } kind;
    const char* text = "";
    // Left empty when the engine gives no stream time; the turn's length is then measured on the
    // clock in now.
    std::optional<qint64> elapsedMs{};
    double now = 0;
};

// With the default now the clock stands still, so before the flush only stream time can cut the
// turns of such a case.
Step src(const char* text, std::optional<qint64> elapsed, double now = 0) {
    return {Step::source, text, elapsed, now};
}
Step tgt(const char* text, std::optional<qint64> elapsed, double now = 0) {
    return {Step::target, text, elapsed, now};
}
Step tickAt(double now) {
    return {Step::tick, "", std::nullopt, now};
}
Step end() {
    return {Step::flush};
}

// The updates as lines: "turn <source>|<target>" for a closed turn, "open <source>" for the open turn's
// source, "+<text>" for translated text added to it.
std::vector<std::string> run(const std::vector<Step>& steps) {
    OpenAiTranscriptState state;
    std::vector<std::string> lines;
    for (const Step& step : steps) {
        const QString text = QString::fromUtf8(step.text);
        OpenAiTextUpdate update;
        switch (step.kind) {
        case Step::source:
            update = state.acceptSource(text, step.elapsedMs, step.now);
            break;
        case Step::target:
            update = state.acceptTarget(text, step.elapsedMs, step.now);
            break;
        case Step::tick:
            update = state.tick(step.now);
            break;
        case Step::flush:
            update = state.flush();
            break;
        }
        // One update can close a turn and begin the next, so the closed turn is written first: the
        // delta " Deux" alone gives "turn One.|Un.", "open Two" and "+Deux". A question mark would
        // show a turn closed without a source value.
        if (update.finalTarget)
            lines.push_back((u"turn "_s + update.finalSource.value_or(u"?"_s) + u'|' + *update.finalTarget)
                                .toStdString());
        // A set but empty snapshot still gives a line, "open ", which is how a source that got no
        // translation is taken back.
        if (update.sourceSnapshot)
            lines.push_back((u"open "_s + *update.sourceSnapshot).toStdString());
        if (update.targetDelta)
            lines.push_back((u"+"_s + *update.targetDelta).toStdString());
    }
    return lines;
}

struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> expected;
};

// GoogleTest finds this by argument type and prints the case's name instead of its raw bytes.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

// The times stand on both sides of a bound. A finished sentence heard at 10 survives the tick at
// 11.4 and closes at 11.5; an unfinished one holds at 13.9 and closes at 14. A long turn that
// began at 0 ms keeps going through "x." at 11000 and ends with " w." at 12000, whose text appears
// in the closed turn and not as an added line.
const std::vector<Case> kCases = {
    {"deltas join verbatim; a turn's first space goes",
     {src(" I hear", 1200), src(" you", 1400), tgt(" Je t'", 1400), tgt("entends", 1400), end()},
     {"open I hear", "open I hear you", "+Je t'", "+entends", "turn I hear you|Je t'entends"}},
    {"a pause in stream time closes the turn; the source is shared out at its middle",
     {src(" One.", 1000), tgt(" Un.", 1200), src(" Two", 3000), tgt(" Deux", 3400), end()},
     {"open One.", "+Un.", "open One. Two", "turn One.|Un.", "open Two", "+Deux", "turn Two|Deux"}},
    {"a gap shorter than a pause keeps the turn open, even after a full stop",
     {tgt("Un.", 1000), tgt(" Deux.", 1000 + OpenAiTranscriptState::pauseMs - 200), end()},
     {"+Un.", "+ Deux.", "turn |Un. Deux."}},
    {"a long turn ends at the next delta that finishes a sentence, not before",
     {src("a", 0), tgt("x.", 11000), tgt(" w.", 12000), src(" b", 12400), tgt(" v", 12400), end()},
     {"open a", "+x.", "turn a|x. w.", "open b", "+v", "turn b|v"}},
    {"without stream times a long turn is measured on the clock",
     {tgt("x", std::nullopt, 0), tgt(" y.", std::nullopt, 11.9), tgt(" z.", std::nullopt, 12), end()},
     {"+x", "+ y.", "turn |x y. z."}},
    {"quiet after a finished sentence closes the turn; before it, nothing",
     {src("Hi.", 1000, 10), tgt("Salut.", 1000, 10), tickAt(11.4), tickAt(11.5)},
     {"open Hi.", "+Salut.", "turn Hi.|Salut."}},
    {"new speech after a quiet finished sentence opens the next turn before any tick",
     {src("Hello everyone.", 1200, 10), tgt("Hallo zusammen.", 1200, 10), src("Hello", 1200, 12),
      tgt("Hallo", 1200, 12), tgt(" again", 1200, 13)},
     {"open Hello everyone.", "+Hallo zusammen.", "turn Hello everyone.|Hallo zusammen.", "open Hello",
      "+Hallo", "+ again"}},
    {"a long turn is also measured on the clock when stream time stands still",
     {tgt("x", 1200, 0), tgt(" y.", 1200, 11.9), tgt(" z.", 1200, 12), end()},
     {"+x", "+ y.", "turn |x y. z."}},
    {"an unfinished sentence waits longer for the rest of it",
     {tgt("Salut", 1000, 10), tickAt(13.9), tickAt(14)},
     {"+Salut", "turn |Salut"}},
    {"source that never got a translation is dropped",
     {src("Hola", 1000, 10), tickAt(13.9), tickAt(14), src("Hi", 5000, 20), end()},
     {"open Hola", "open ", "open Hi", "open "}},
    {"empty deltas and a turn of spaces add nothing", {src("", 0), tgt("", 0), tgt("  ", 0), end()}, {}},
    {"a sign with a combining mark after it ends no sentence",
     {tgt("x", 0, 10), tgt(".\u0301", 0, 10), tickAt(11.5), tickAt(14)},
     {"+x", "+.\u0301", "turn |x.\u0301"}},
};

class OpenAiTranscriptCases : public ::testing::TestWithParam<Case> {};

TEST_P(OpenAiTranscriptCases, CutsTheStreamWhereAListenerHearsATurnEnd) {
    EXPECT_EQ(run(GetParam().steps), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Streams, OpenAiTranscriptCases, ::testing::ValuesIn(kCases));

} // namespace

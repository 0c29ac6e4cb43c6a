/*
 * Feeds hand-written messages and clock values to a GeminiTranscriptState and compares the update
 * returned for each one. A table of scenarios covers how a turn ends: by a finished flag, by idle
 * messages on both sides, by a pause or by its length. A second table looks only at where a long
 * turn is cut, and two separate tests try very long text and malformed UTF-16. The clock is an
 * argument of accept(), so no test waits. Since the state remembers earlier messages, the order of
 * steps within a scenario is part of the test.
 */
#include "translation/GeminiTranscriptState.h"

#include <QJsonDocument>

#include <gtest/gtest.h>
#include <ostream>
#include <vector>

using namespace Qt::StringLiterals;

// GoogleTest finds this printer by argument-dependent lookup, which is why it stands outside the
// unnamed namespace, next to the global type it prints. Without it a failed comparison would show
// no readable fields.
void PrintTo(const GeminiTextUpdate& update, std::ostream* out) {
    // Keeps an absent field apart from one that holds an empty string: kCleared prints
    // sourceSnapshot="" while kNothing prints sourceSnapshot=absent. The scenarios depend on that
    // difference, so a failure message has to show it.
    const auto field = [out](const char* name, const std::optional<QString>& value) {
        *out << name << '=';
        if (value)
            *out << '"' << value->toStdString() << '"';
        else
            *out << "absent";
    };
    *out << '{';
    field("sourceSnapshot", update.sourceSnapshot);
    // The leading space in this name and the next two is the separator between fields.
    field(" targetSnapshot", update.targetSnapshot);
    field(" finalSource", update.finalSource);
    field(" finalTarget", update.finalTarget);
    *out << '}';
}

namespace {

// A null pointer becomes an empty optional, meaning a message without content. That is a different
// input from "{}", which arrives as an object with no keys.
std::optional<QJsonObject> content(const char* json) {
    if (json == nullptr)
        return std::nullopt;
    // Text that does not parse gives a null document, whose object() is empty. The check below
    // does not stop the test, so it names the bad JSON and the step then runs with an empty
    // object.
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(json));
    EXPECT_TRUE(document.isObject()) << json;
    return document.object();
}

// One message: its "serverContent" as JSON (nullptr for a message without one), the clock value it
// arrives at and the update it must give.
struct Step {
    const char* content;
    // In seconds. Scenarios start near 1000 and only differences matter: text at 1001 followed by
    // silence closes the turn at 1005.
    double at;
    // Describes the whole update, not just the interesting part: a field left out of the
    // initializer must be absent from the result.
    GeminiTextUpdate expected;
};

struct Scenario {
    // Becomes part of the test name, so it must be unique within its table and use only letters,
    // digits and underscores, as GoogleTest requires.
    const char* name;
    // All steps go to the same state, in this order, so removing or moving one changes what the
    // later ones should give.
    std::vector<Step> steps;
};

// Prints the name in place of the raw bytes GoogleTest would otherwise show for the parameter.
void PrintTo(const Scenario& scenario, std::ostream* out) {
    *out << scenario.name;
}

std::string scenarioName(const testing::TestParamInfo<Scenario>& info) {
    return info.param.name;
}

// Used for steps where only time passes. Such a message can still end a turn, as {kNoContent,
// 1005, kClosedXY} shows.
constexpr const char* kNoContent = nullptr;
constexpr const char* kInputX = R"({"inputTranscription":{"text":"X"}})";
constexpr const char* kOutputY = R"({"outputTranscription":{"text":"Y"}})";
// An idle message has the transcription object but no usable text in it. An empty string or a text
// of another JSON type counts the same, whereas a transcription that is not an object at all is
// ignored.
constexpr const char* kInputIdle = R"({"inputTranscription":{}})";
// Once there is a translation, one idle message from each side closes the turn, in either order.
// With source text only, it takes an idle input and then two of these, and the source is dropped.
constexpr const char* kOutputIdle = R"({"outputTranscription":{}})";

// An update with every field absent. Many steps expect it although the state did change, for
// example when an idle message is merely counted.
const GeminiTextUpdate kNothing;
// Closing a turn gives the two final texts and no snapshots, even when the last piece of text
// arrives in the closing message itself.
const GeminiTextUpdate kClosedXY{.finalSource = u"X"_s, .finalTarget = u"Y"_s};
const GeminiTextUpdate kSourceX{.sourceSnapshot = u"X"_s};
const GeminiTextUpdate kTargetY{.targetSnapshot = u"Y"_s};
// Holds an empty string, so the field is present, unlike in kNothing. It is expected when a source
// that never got a translation is dropped: no final text comes with it.
const GeminiTextUpdate kCleared{.sourceSnapshot = QString()};

// The flag "finished" counts only inside outputTranscription and only as true or the number 1;
// "true" in quotes and 2 do nothing. Before any translation it closes nothing, so after "X" a
// following "Z" still gives "XZ". New text restarts the idle count: in TextResetsIdleCount one
// idle pair comes before "Z", and afterwards an idle input and two idle outputs are needed again.
// In IdleOutputNeedsIdleInput three idle outputs alone change nothing, and the pause ends the
// turn.
std::vector<Scenario> scenarios() {
    // Two timers run here. The pause is four seconds since the last non-empty text, so an empty
    // text at 1003 does not move the end from 1005. The length is twelve seconds since the turn
    // began, and it cuts only when the target ends with a sentence sign. Steps in long scenarios
    // lie close together so that the pause does not fire first. After a cut at 1012 the carried "
    // B" restarts both: without new text it is cleared at 1016, and with text it is cut at 1024
    // but not at 1023.9.
    return {
        {"FinishedClosesTurnWithoutSnapshots",
         {{kInputX, 1000, kSourceX},
          {R"({"outputTranscription":{"text":"Y","finished":true}})", 1000.5, kClosedXY},
          {R"({"inputTranscription":{"text":"Z"}})", 1001, {.sourceSnapshot = u"Z"_s}}}},
        {"FinishedAsNumberOneCloses",
         {{kInputX, 1000, kSourceX},
          {R"({"outputTranscription":{"text":"Y","finished":1}})", 1000.5, kClosedXY}}},
        {"FinishedOfOtherKindIsIgnored",
         {{kInputX, 1000, kSourceX},
          {R"({"outputTranscription":{"text":"Y","finished":"true"}})", 1000.1, kTargetY},
          {R"({"outputTranscription":{"text":"Z","finished":2}})", 1000.2, {.targetSnapshot = u"YZ"_s}},
          {R"({"outputTranscription":{"finished":false}})", 1000.3, kNothing}}},
        {"FinishedWithoutTextClosesTurn",
         {{kInputX, 1000, kSourceX},
          {kOutputY, 1000.1, kTargetY},
          {R"({"outputTranscription":{"finished":true}})", 1000.2, kClosedXY}}},
        {"FinishedBeforeAnyTranslationKeepsSource",
         {{kInputX, 1000, kSourceX},
          {R"({"outputTranscription":{"finished":true}})", 1000.1, kNothing},
          {R"({"inputTranscription":{"text":"Z"}})", 1000.2, {.sourceSnapshot = u"XZ"_s}}}},
        {"FinishedOutsideOutputIsIgnored",
         {{kInputX, 1000, kSourceX},
          {kOutputY, 1000.1, kTargetY},
          {R"({"finished":true})", 1000.2, kNothing},
          {R"({"inputTranscription":{"text":"Z","finished":true}})", 1000.3, {.sourceSnapshot = u"XZ"_s}}}},
        {"BothSidesIdleCloseTurn",
         {{kInputX, 1000, kSourceX},
          {kOutputY, 1000.1, kTargetY},
          {kInputIdle, 1000.2, kNothing},
          {kOutputIdle, 1000.3, kClosedXY}}},
        {"IdleOutputWithoutTranslationCountsThenClears",
         {{kInputX, 1000, kSourceX},
          {R"({"inputTranscription":{"text":""}})", 1000.1, kNothing},
          {kOutputIdle, 1000.2, kNothing},
          {kOutputIdle, 1000.3, kCleared},
          {kOutputIdle, 1000.4, kNothing},
          {R"({"inputTranscription":{"text":"Z"}})", 1000.5, {.sourceSnapshot = u"Z"_s}}}},
        {"IdleOutputNeedsIdleInput",
         {{kInputX, 1000, kSourceX},
          {kOutputIdle, 1000.1, kNothing},
          {kOutputIdle, 1000.2, kNothing},
          {kOutputIdle, 1000.3, kNothing},
          {kNoContent, 1004, kCleared}}},
        {"TextResetsIdleCount",
         {{kInputX, 1000, kSourceX},
          {kInputIdle, 1000.1, kNothing},
          {kOutputIdle, 1000.2, kNothing},
          {R"({"inputTranscription":{"text":"Z"}})", 1000.3, {.sourceSnapshot = u"XZ"_s}},
          {kInputIdle, 1000.4, kNothing},
          {kOutputIdle, 1000.5, kNothing},
          {kOutputIdle, 1000.6, kCleared}}},
        {"FourSecondsWithoutTextCloseTurn",
         {{kInputX, 1000, kSourceX},
          {kOutputY, 1001, kTargetY},
          {kNoContent, 1004.99, kNothing},
          {kNoContent, 1005, kClosedXY},
          {kNoContent, 1010, kNothing}}},
        {"FourSecondsWithoutTextClearUntranslatedSource",
         {{kInputX, 1000, kSourceX}, {kNoContent, 1003.9, kNothing}, {kNoContent, 1004, kCleared}}},
        {"EmptyInputTextDoesNotCountAsText",
         {{kInputX, 1000, kSourceX},
          {kOutputY, 1001, kTargetY},
          {R"({"inputTranscription":{"text":""}})", 1003, kNothing},
          {kNoContent, 1004.5, kNothing},
          {kNoContent, 1005, kClosedXY}}},
        {"InputAndOutputInOneMessage",
         {{R"({"inputTranscription":{"text":"X"},"outputTranscription":{"text":"Y"}})",
           1000,
           {.sourceSnapshot = u"X"_s, .targetSnapshot = u"Y"_s}},
          {R"({"inputTranscription":{},"outputTranscription":{}})", 1000.1, kClosedXY}}},
        {"LongTurnSplitsAtLastSentenceOfSource",
         {{R"({"inputTranscription":{"text":"A"}})", 1000, {.sourceSnapshot = u"A"_s}},
          {R"({"outputTranscription":{"text":"好"}})", 1003, {.targetSnapshot = u"好"_s}},
          {R"({"inputTranscription":{"text":". B"}})", 1006, {.sourceSnapshot = u"A. B"_s}},
          {kNoContent, 1009, kNothing},
          {R"({"outputTranscription":{"text":"。"}})",
           1012,
           {.sourceSnapshot = u" B"_s, .finalSource = u"A."_s, .finalTarget = u"好。"_s}},
          {R"({"outputTranscription":{"text":"Z"}})", 1013, {.targetSnapshot = u"Z"_s}},
          {R"({"outputTranscription":{"finished":true}})",
           1014,
           {.finalSource = u" B"_s, .finalTarget = u"Z"_s}}}},
        {"CarriedSentenceRestartsPauseTimer",
         {{R"({"inputTranscription":{"text":"A. B"}})", 1000, {.sourceSnapshot = u"A. B"_s}},
          {R"({"outputTranscription":{"text":"好"}})", 1003, {.targetSnapshot = u"好"_s}},
          {R"({"outputTranscription":{"text":"。"}})", 1006, {.targetSnapshot = u"好。"_s}},
          {R"({"outputTranscription":{"text":"。"}})", 1009, {.targetSnapshot = u"好。。"_s}},
          {R"({"outputTranscription":{"text":"。"}})",
           1012,
           {.sourceSnapshot = u" B"_s, .finalSource = u"A."_s, .finalTarget = u"好。。。"_s}},
          {kNoContent, 1015.9, kNothing},
          {kNoContent, 1016, kCleared}}},
        {"CarriedSentenceOpensTurnAtSplit",
         {{R"({"inputTranscription":{"text":"A. B"}})", 1000, {.sourceSnapshot = u"A. B"_s}},
          {R"({"outputTranscription":{"text":"好。"}})",
           1012,
           {.sourceSnapshot = u" B"_s, .finalSource = u"A."_s, .finalTarget = u"好。"_s}},
          {R"({"outputTranscription":{"text":"x"}})", 1015, {.targetSnapshot = u"x"_s}},
          {R"({"outputTranscription":{"text":"x"}})", 1018, {.targetSnapshot = u"xx"_s}},
          {R"({"outputTranscription":{"text":"x"}})", 1021, {.targetSnapshot = u"xxx"_s}},
          {R"({"outputTranscription":{"text":"。"}})", 1023.9, {.targetSnapshot = u"xxx。"_s}},
          {R"({"outputTranscription":{"text":"y。"}})",
           1024,
           {.finalSource = u" B"_s, .finalTarget = u"xxx。y。"_s}}}},
        {"LongTurnWaitsForSentenceEndInTarget",
         {{R"({"inputTranscription":{"text":"A. B"}})", 1000, {.sourceSnapshot = u"A. B"_s}},
          {R"({"outputTranscription":{"text":"a"}})", 1003, {.targetSnapshot = u"a"_s}},
          {R"({"outputTranscription":{"text":"b"}})", 1006, {.targetSnapshot = u"ab"_s}},
          {R"({"outputTranscription":{"text":"c"}})", 1009, {.targetSnapshot = u"abc"_s}},
          {R"({"outputTranscription":{"text":"d"}})", 1012, {.targetSnapshot = u"abcd"_s}},
          {R"({"outputTranscription":{"text":"e"}})", 1015, {.targetSnapshot = u"abcde"_s}},
          {kNoContent, 1018, kNothing}}},
        {"LongTurnWithoutSourceClosesWithEmptySource",
         {{R"({"outputTranscription":{"text":"a"}})", 1000, {.targetSnapshot = u"a"_s}},
          {R"({"outputTranscription":{"text":"b"}})", 1003, {.targetSnapshot = u"ab"_s}},
          {R"({"outputTranscription":{"text":"c"}})", 1006, {.targetSnapshot = u"abc"_s}},
          {R"({"outputTranscription":{"text":"d"}})", 1009, {.targetSnapshot = u"abcd"_s}},
          {R"({"outputTranscription":{"text":"!"}})",
           1012,
           {.finalSource = QString(), .finalTarget = u"abcd!"_s}}}},
        {"InputOfOtherKindIsIgnored",
         {{kInputX, 1000, kSourceX},
          {kOutputY, 1000.1, kTargetY},
          {R"({"inputTranscription":"Z"})", 1000.2, kNothing},
          {R"({"inputTranscription":["Z"]})", 1000.3, kNothing},
          {R"({"inputTranscription":null})", 1000.4, kNothing},
          {R"({"inputTranscription":5})", 1000.5, kNothing},
          {kOutputIdle, 1000.6, kNothing},
          {kInputIdle, 1000.7, kClosedXY}}},
        {"TextOfOtherKindCountsAsIdle",
         {{kInputX, 1000, kSourceX},
          {kOutputY, 1000.1, kTargetY},
          {R"({"inputTranscription":{"text":5}})", 1000.2, kNothing},
          {R"({"outputTranscription":{"text":["Z"]}})", 1000.3, kClosedXY}}},
        {"OutputOfOtherKindIsIgnored",
         {{kInputX, 1000, kSourceX},
          {kInputIdle, 1000.1, kNothing},
          {R"({"outputTranscription":"Y"})", 1000.2, kNothing},
          {R"({"outputTranscription":[{"text":"Y","finished":true}]})", 1000.3, kNothing},
          {R"({"outputTranscription":true})", 1000.4, kNothing},
          {kOutputIdle, 1000.5, kNothing},
          {kOutputIdle, 1000.6, kCleared}}},
        {"UnrelatedContentOnlyRunsTimers",
         {{R"({})", 1000, kNothing},
          {R"({"modelTurn":{"parts":[{"inlineData":{"data":"AAAA"}}]},"turnComplete":true})", 1000.1,
           kNothing},
          {kNoContent, 1010, kNothing},
          {kInputX, 1011, kSourceX},
          {R"({"interrupted":true})", 1014.9, kNothing},
          {R"({"generationComplete":true})", 1015, kCleared}}},
    };
}

class GeminiTranscriptScenario : public testing::TestWithParam<Scenario> {};

// Every scenario runs as its own test with a fresh state, so nothing carries over between table
// rows.
TEST_P(GeminiTranscriptScenario, GivesExpectedUpdates) {
    GeminiTranscriptState state;
    int index = 0;
    for (const Step& step : GetParam().steps) {
        // A mismatch does not stop the loop. Later steps build on the same state and may fail as a
        // consequence, so the first reported step is the one to look at.
        EXPECT_EQ(state.accept(content(step.content), step.at), step.expected)
            << "step " << index << ": " << (step.content ? step.content : "(no content)") << " at "
            << step.at;
        ++index;
    }
}

// The names read like Gemini/GeminiTranscriptScenario.GivesExpectedUpdates/BothSidesIdleCloseTurn,
// which lets a single row be run with a filter.
INSTANTIATE_TEST_SUITE_P(Gemini, GeminiTranscriptScenario, testing::ValuesIn(scenarios()), scenarioName);

// A turn with `source` heard and, 12 s later, `target` translated: what the split gives.
struct SplitCase {
    const char* name;
    QString source;
    // Has to end with a sentence sign for a cut to happen. Otherwise the turn stays open and the
    // expected update is just the target snapshot.
    QString target;
    // Only the update for the target message. The one returned for the source message is not
    // compared.
    GeminiTextUpdate expected;
};

void PrintTo(const SplitCase& split, std::ostream* out) {
    *out << split.name;
}

// The source is cut after its last sentence sign: "A！B？C" gives the final "A！B？" and carries "C".
// The carried part keeps its leading space, as in " B". With nothing after the last sign, or no
// sign at all, the whole source becomes final and no snapshot is given.
std::vector<SplitCase> splitCases() {
    return {
        {"FullStopThenSpace",
         u"A. B"_s,
         u"好。"_s,
         {.sourceSnapshot = u" B"_s, .finalSource = u"A."_s, .finalTarget = u"好。"_s}},
        {"LastOfSeveralSigns",
         u"A！B？C"_s,
         u"x！"_s,
         {.sourceSnapshot = u"C"_s, .finalSource = u"A！B？"_s, .finalTarget = u"x！"_s}},
        {"FullwidthStopInTarget",
         u"第一句。第二句"_s,
         u"First．"_s,
         {.sourceSnapshot = u"第二句"_s, .finalSource = u"第一句。"_s, .finalTarget = u"First．"_s}},
        {"EllipsisAndQuestion",
         u"Well… so"_s,
         u"Eh?"_s,
         {.sourceSnapshot = u" so"_s, .finalSource = u"Well…"_s, .finalTarget = u"Eh?"_s}},
        {"SourceEndsWithSentence", u"A. B."_s, u"x."_s, {.finalSource = u"A. B."_s, .finalTarget = u"x."_s}},
        {"SourceWithoutSentenceEnd", u"A, B"_s, u"x."_s, {.finalSource = u"A, B"_s, .finalTarget = u"x."_s}},
        {"CombiningMarkOnSourceStop",
         u"A.\u0301 B"_s,
         u"x."_s,
         {.finalSource = u"A.\u0301 B"_s, .finalTarget = u"x."_s}},
        {"CombiningMarkSkipsToEarlierStop",
         u"A。B.\u0301C"_s,
         u"x."_s,
         {.sourceSnapshot = u"B.\u0301C"_s, .finalSource = u"A。"_s, .finalTarget = u"x."_s}},
        {"JoinerOnSourceStop",
         u"A.\u200D B"_s,
         u"x."_s,
         {.finalSource = u"A.\u200D B"_s, .finalTarget = u"x."_s}},
        {"VariationSelectorOnSourceStop",
         u"A!\uFE0F B"_s,
         u"x."_s,
         {.finalSource = u"A!\uFE0F B"_s, .finalTarget = u"x."_s}},
        {"CombiningMarkOnTargetStop", u"A. B"_s, u"好.\u0301"_s, {.targetSnapshot = u"好.\u0301"_s}},
        {"CombiningMarkOnTargetFullwidthStop",
         u"A. B"_s,
         u"好。\u0308"_s,
         {.targetSnapshot = u"好。\u0308"_s}},
        {"PrependedMarkOnSourceStop",
         u"A\u0600. B"_s,
         u"x."_s,
         {.finalSource = u"A\u0600. B"_s, .finalTarget = u"x."_s}},
        {"PrependedMarkOnTargetStop", u"A. B"_s, u"x\u0600."_s, {.targetSnapshot = u"x\u0600."_s}},
        {"TargetEndsWithEmoji", u"A. B"_s, u"x😀"_s, {.targetSnapshot = u"x😀"_s}},
        {"EmojiAroundSigns",
         u"A!😀 B👍🏽"_s,
         u"😀？"_s,
         {.sourceSnapshot = u"😀 B👍🏽"_s, .finalSource = u"A!"_s, .finalTarget = u"😀？"_s}},
        {"StopAfterFlag",
         u"🇯🇵. x"_s,
         u"y…"_s,
         {.sourceSnapshot = u" x"_s, .finalSource = u"🇯🇵."_s, .finalTarget = u"y…"_s}},
        {"StopAfterModifiedEmoji",
         u"👍🏽…👍🏽"_s,
         u"ok!"_s,
         {.sourceSnapshot = u"👍🏽"_s, .finalSource = u"👍🏽…"_s, .finalTarget = u"ok!"_s}},
    };
}

class GeminiSentenceSplit : public testing::TestWithParam<SplitCase> {};

TEST_P(GeminiSentenceSplit, SplitsAtLastWholeSentenceEnd) {
    const SplitCase& split = GetParam();
    GeminiTranscriptState state;
    // Built directly as objects, not parsed from text, so the strings reach the state without any
    // JSON escaping.
    QJsonObject input{{u"inputTranscription"_s, QJsonObject{{u"text"_s, split.source}}}};
    QJsonObject output{{u"outputTranscription"_s, QJsonObject{{u"text"_s, split.target}}}};
    state.accept(input, 1000);
    // Tests the exact limit, at which the cut must already happen. The scenarios write their times
    // as plain numbers such as 1012 and would have to be changed by hand if this constant moved.
    EXPECT_EQ(state.accept(output, 1000 + GeminiTranscriptState::longTurnSeconds), split.expected);
}

INSTANTIATE_TEST_SUITE_P(Gemini, GeminiSentenceSplit, testing::ValuesIn(splitCases()),
                         [](const testing::TestParamInfo<SplitCase>& info) { return info.param.name; });

TEST(GeminiTranscriptState, SplitsHugeTurns) {
    // 1,048,576 code units, so the source below has 2,097,153 with its only sentence sign exactly
    // in the middle.
    const QString half(1 << 20, u'a');
    GeminiTranscriptState state;
    state.accept(QJsonObject{{u"inputTranscription"_s, QJsonObject{{u"text"_s, half + u"。"_s + half}}}},
                 1000);
    // The sign is the very last unit, which is what permits the cut at 1012.
    const QString target = QString(1 << 20, u'b') + u'.';
    const GeminiTextUpdate update =
        state.accept(QJsonObject{{u"outputTranscription"_s, QJsonObject{{u"text"_s, target}}}}, 1012);
    // The sign stays with the finished sentence, and the second half is carried over without it.
    EXPECT_EQ(update.finalSource, half + u"。"_s);
    EXPECT_EQ(update.sourceSnapshot, half);
    EXPECT_EQ(update.finalTarget, target);
}

TEST(GeminiTranscriptState, KeepsMalformedUtf16AsGiven) {
    // A lone surrogate can come out of a JSON escape; it is kept and does not hide a sign next to it.
    const QString lone = u"A."_s + QChar(0xD83D);
    // The lone string has three code units: "A", "." and half of a surrogate pair.
    GeminiTranscriptState state;
    state.accept(QJsonObject{{u"inputTranscription"_s, QJsonObject{{u"text"_s, lone}}}}, 1000);
    // The target ends with a stop directly after the lone surrogate, and that stop must still
    // count as a sentence end.
    const GeminiTextUpdate update =
        state.accept(QJsonObject{{u"outputTranscription"_s, QJsonObject{{u"text"_s, lone + u'.'}}}}, 1012);
    // The source is cut after "A.", leaving just the surrogate as the new snapshot. The extra
    // parentheses keep the commas inside the braces from being read as further macro arguments.
    EXPECT_EQ(update, (GeminiTextUpdate{.sourceSnapshot = QString(QChar(0xD83D)),
                                        .finalSource = u"A."_s,
                                        .finalTarget = lone + u'.'}));
}

} // namespace

/*
 * Sends JSON events to a QwenTranscriptState and compares the update returned for each. Source
 * text is collected per item, and a finished response then takes some or all of the waiting items
 * with it. Which ones depends on a link that an earlier event may have set up between the response
 * and a source item, so the order of events matters throughout. The table holds short
 * conversations with one state each; two further tests use very long texts and a thousand items.
 */
#include "translation/QwenTranscriptState.h"

#include <QJsonDocument>

#include <gtest/gtest.h>
#include <ostream>
#include <vector>

using namespace Qt::StringLiterals;

// Has to stay in the namespace of the type it prints, since GoogleTest looks it up through the
// argument.
void PrintTo(const QwenTextUpdate& update, std::ostream* out) {
    const auto field = [out](const char* name, const std::optional<QString>& value) {
        *out << name << '=';
        // An empty string and an absent field are different results here: a target delta of "" is
        // passed on as an empty string, while a delta of 5 gives no field at all.
        if (value)
            *out << '"' << value->toStdString() << '"';
        else
            *out << "absent";
    };
    *out << '{';
    field("sourceSnapshot", update.sourceSnapshot);
    field(" targetSnapshot", update.targetSnapshot);
    field(" targetDelta", update.targetDelta);
    field(" targetFinal", update.targetFinal);
    *out << '}';
}

namespace {

// Bad JSON would turn into an empty object, which the state answers with an empty update. A typing
// error in a step that expects kNothing would therefore pass unnoticed without the check on the
// document.
QJsonObject event(const char* json) {
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(json));
    EXPECT_TRUE(document.isObject()) << json;
    return document.object();
}

// One event as JSON and the update it must give.
struct Step {
    // Also printed when the step fails, so the raw text is kept and parsed only when the step
    // runs.
    const char* event;
    // Fields that are not named must be absent, so a step also proves that nothing else was
    // reported.
    QwenTextUpdate expected;
};

// The other test file has types with the same names but other members. The unnamed namespace keeps
// the two apart if both are linked into one program.
struct Scenario {
    // Used as the last part of the test name, so it may hold only letters, digits and underscores
    // and must not occur twice.
    const char* name;
    // Applied in order to one state; links and settled items from earlier steps decide what later
    // ones give.
    std::vector<Step> steps;
};

// Makes GoogleTest show the scenario's name as the parameter value instead of a dump of its bytes.
void PrintTo(const Scenario& scenario, std::ostream* out) {
    *out << scenario.name;
}

// Does not mean that the event had no effect. Creating an assistant item gives this update, yet
// its link decides what a later response answers.
const QwenTextUpdate kNothing;

// The text is that of all waiting items joined with one space, not only of the item that changed:
// when "world" arrives for u2 while u1 holds "hello", the snapshot is "hello world".
QwenTextUpdate source(const QString& text) {
    return {.sourceSnapshot = text};
}

// Here the source snapshot is the part that was answered, not what is left. With "hello" and
// "world" waiting and a link to u1, the update carries "hello", and the rest shows up in the next
// source update.
QwenTextUpdate answered(const QString& sourceText, const QString& finalText) {
    return {.sourceSnapshot = sourceText, .targetFinal = finalText};
}

// A link answers every waiting item up to and including the linked one: with a, b and c waiting
// and a link to u2, the response takes "a b", and the next source event gives "c d". Without a
// usable link it answers everything. That is also so when the linked item was settled before or
// when the response has already used its link, as with the second "done" of a1 in LinkIsUsedOnce.
// With nothing waiting, the source field is absent and only the final text is given.
std::vector<Scenario> scenarios() {
    // Source "text" and "completed" events replace an item's text, and "delta" appends to it. For
    // "text" events the stash is added, so "Hel" and "lo" give "Hello". An empty replacement keeps
    // the stored text and reports nothing, but an empty delta repeats the snapshot. Once answered,
    // an item with an id ignores later events. Events without a string id share one item, which
    // can start again after an answer; the id "_legacy_source" names that same item.
    return {
        {"ResponseAnswersItemsUpToItsLink",
         {{R"({"type":"conversation.item.input_audio_transcription.text","item_id":"u1","text":"hello","stash":""})",
           source(u"hello"_s)},
          {R"({"type":"conversation.item.input_audio_transcription.completed","item_id":"u2","transcript":"world"})",
           source(u"hello world"_s)},
          {R"({"type":"conversation.item.created","previous_item_id":"u1","item":{"id":"a1","role":"assistant"}})",
           kNothing},
          {R"({"type":"response.audio_transcript.done","item_id":"a1","transcript":"你好"})",
           answered(u"hello"_s, u"你好"_s)},
          {R"({"type":"conversation.item.input_audio_transcription.delta","item_id":"u2","delta":"!"})",
           source(u"world!"_s)},
          {R"({"type":"response.audio_transcript.done","item_id":"a2","transcript":"世界"})",
           answered(u"world!"_s, u"世界"_s)}}},
        {"LinkInTheMiddleAnswersPrefix",
         {{R"({"type":"conversation.item.input_audio_transcription.completed","item_id":"u1","transcript":"a"})",
           source(u"a"_s)},
          {R"({"type":"conversation.item.input_audio_transcription.completed","item_id":"u2","transcript":"b"})",
           source(u"a b"_s)},
          {R"({"type":"conversation.item.input_audio_transcription.completed","item_id":"u3","transcript":"c"})",
           source(u"a b c"_s)},
          {R"({"type":"conversation.item.created","previous_item_id":"u2","item":{"id":"a1","role":"assistant"}})",
           kNothing},
          {R"({"type":"response.text.done","item_id":"a1","text":"AB"})", answered(u"a b"_s, u"AB"_s)},
          {R"({"type":"conversation.item.input_audio_transcription.completed","item_id":"u4","transcript":"d"})",
           source(u"c d"_s)}}},
        {"UnlinkedResponseAnswersEverything",
         {{R"({"type":"conversation.item.input_audio_transcription.text","item_id":"u1","text":"a"})",
           source(u"a"_s)},
          {R"({"type":"conversation.item.input_audio_transcription.text","item_id":"u2","stash":"b"})",
           source(u"a b"_s)},
          {R"({"type":"conversation.item.input_audio_transcription.text","text":"c"})", source(u"a b c"_s)},
          {R"({"type":"response.text.done","text":"T"})", answered(u"a b c"_s, u"T"_s)},
          {R"({"type":"response.text.done","text":"U"})", {.targetFinal = u"U"_s}}}},
        {"SettledItemsIgnoreLateEvents",
         {{R"({"type":"conversation.item.input_audio_transcription.text","item_id":"u1","text":"hi"})",
           source(u"hi"_s)},
          {R"({"type":"response.audio_transcript.done","item_id":"a1","transcript":"T"})",
           answered(u"hi"_s, u"T"_s)},
          {R"({"type":"conversation.item.input_audio_transcription.delta","item_id":"u1","delta":"x"})",
           kNothing},
          {R"({"type":"conversation.item.input_audio_transcription.completed","item_id":"u1","transcript":"hi x"})",
           kNothing},
          {R"({"type":"conversation.item.input_audio_transcription.text","item_id":"u1","text":"hi x"})",
           kNothing},
          {R"({"type":"conversation.item.input_audio_transcription.text","item_id":"u2","text":"yo"})",
           source(u"yo"_s)},
          {R"({"type":"response.audio_transcript.done","item_id":"a2","transcript":"U"})",
           answered(u"yo"_s, u"U"_s)}}},
        {"ItemsWithoutIdCanStartAgain",
         {{R"({"type":"conversation.item.input_audio_transcription.text","text":"hi"})", source(u"hi"_s)},
          {R"({"type":"conversation.item.input_audio_transcription.delta","delta":" there"})",
           source(u"hi there"_s)},
          {R"({"type":"response.audio_transcript.done","transcript":"T"})", answered(u"hi there"_s, u"T"_s)},
          {R"({"type":"conversation.item.input_audio_transcription.completed","transcript":"again"})",
           source(u"again"_s)},
          {R"({"type":"conversation.item.input_audio_transcription.delta","item_id":7,"delta":"!"})",
           source(u"again!"_s)},
          {R"({"type":"conversation.item.input_audio_transcription.delta","item_id":"_legacy_source","delta":"?"})",
           source(u"again!?"_s)}}},
        {"DoneWithoutFinalTextChangesNothing",
         {{R"({"type":"conversation.item.input_audio_transcription.text","item_id":"u1","text":"x"})",
           source(u"x"_s)},
          {R"({"type":"conversation.item.input_audio_transcription.text","item_id":"u2","text":"y"})",
           source(u"x y"_s)},
          {R"({"type":"conversation.item.created","previous_item_id":"u1","item":{"id":"a1","role":"assistant"}})",
           kNothing},
          {R"({"type":"response.audio_transcript.done","item_id":"a1","transcript":""})", kNothing},
          {R"({"type":"response.audio_transcript.done","item_id":"a1"})", kNothing},
          {R"({"type":"response.text.done","item_id":"a1","transcript":5,"text":""})", kNothing},
          {R"({"type":"response.text.done","item_id":"a1","transcript":"","text":"T"})", kNothing},
          {R"({"type":"response.text.done","item_id":"a1","transcript":null,"text":"T"})",
           answered(u"x"_s, u"T"_s)}}},
        {"TargetSnapshotsAndDeltas",
         {{R"({"type":"response.audio_transcript.text","text":"Hel","stash":"lo"})",
           {.targetSnapshot = u"Hello"_s}},
          {R"({"type":"response.text.text","stash":"lo"})", {.targetSnapshot = u"lo"_s}},
          {R"({"type":"response.text.text","text":3,"stash":[]})", {.targetSnapshot = QString()}},
          {R"({"type":"response.audio_transcript.delta","delta":"x"})", {.targetDelta = u"x"_s}},
          {R"({"type":"response.text.delta","delta":""})", {.targetDelta = QString()}},
          {R"({"type":"response.text.delta","delta":5})", kNothing},
          {R"({"type":"response.audio_transcript.delta"})", kNothing}}},
        {"EmptySourceTextKeepsStoredText",
         {{R"({"type":"conversation.item.input_audio_transcription.text","item_id":"u1","text":"abc"})",
           source(u"abc"_s)},
          {R"({"type":"conversation.item.input_audio_transcription.text","item_id":"u1","text":"","stash":""})",
           kNothing},
          {R"({"type":"conversation.item.input_audio_transcription.completed","item_id":"u1","transcript":""})",
           kNothing},
          {R"({"type":"conversation.item.input_audio_transcription.completed","item_id":"u1","text":"zzz"})",
           kNothing},
          {R"({"type":"conversation.item.input_audio_transcription.delta","item_id":"u1","delta":""})",
           source(u"abc"_s)},
          {R"({"type":"conversation.item.input_audio_transcription.delta","item_id":"u1","delta":"d"})",
           source(u"abcd"_s)},
          {R"({"type":"conversation.item.input_audio_transcription.text","item_id":"u1","text":"Hel","stash":"lo"})",
           source(u"Hello"_s)},
          {R"({"type":"conversation.item.input_audio_transcription.delta","item_id":"u2","delta":5})",
           kNothing},
          {R"({"type":"response.text.done","text":"T"})", answered(u"Hello"_s, u"T"_s)}}},
        {"ItemsKeepOrderOfFirstText",
         {{R"({"type":"conversation.item.input_audio_transcription.text","item_id":"u1","text":"a"})",
           source(u"a"_s)},
          {R"({"type":"conversation.item.input_audio_transcription.text","item_id":"u2","text":"b"})",
           source(u"a b"_s)},
          {R"({"type":"conversation.item.input_audio_transcription.completed","item_id":"u1","transcript":"A"})",
           source(u"A b"_s)}}},
        {"LinkToSettledItemAnswersEverything",
         {{R"({"type":"conversation.item.input_audio_transcription.text","item_id":"u1","text":"a"})",
           source(u"a"_s)},
          {R"({"type":"conversation.item.created","previous_item_id":"u1","item":{"id":"a1","role":"assistant"}})",
           kNothing},
          {R"({"type":"response.audio_transcript.done","item_id":"a1","transcript":"A"})",
           answered(u"a"_s, u"A"_s)},
          {R"({"type":"conversation.item.input_audio_transcription.text","item_id":"u2","text":"b"})",
           source(u"b"_s)},
          {R"({"type":"conversation.item.input_audio_transcription.text","item_id":"u3","text":"c"})",
           source(u"b c"_s)},
          {R"({"type":"conversation.item.created","previous_item_id":"u1","item":{"id":"a2","role":"assistant"}})",
           kNothing},
          {R"({"type":"response.audio_transcript.done","item_id":"a2","transcript":"BC"})",
           answered(u"b c"_s, u"BC"_s)}}},
        {"LinkIsUsedOnce",
         {{R"({"type":"conversation.item.input_audio_transcription.text","item_id":"u1","text":"a"})",
           source(u"a"_s)},
          {R"({"type":"conversation.item.input_audio_transcription.text","item_id":"u2","text":"b"})",
           source(u"a b"_s)},
          {R"({"type":"conversation.item.created","previous_item_id":"u1","item":{"id":"a1","role":"assistant"}})",
           kNothing},
          {R"({"type":"response.audio_transcript.done","item_id":"a1","transcript":"A"})",
           answered(u"a"_s, u"A"_s)},
          {R"({"type":"conversation.item.input_audio_transcription.text","item_id":"u3","text":"c"})",
           source(u"b c"_s)},
          {R"({"type":"response.audio_transcript.done","item_id":"a1","transcript":"A2"})",
           answered(u"b c"_s, u"A2"_s)}}},
        {"MalformedLinksAreIgnored",
         {{R"({"type":"conversation.item.input_audio_transcription.text","item_id":"u1","text":"a"})",
           source(u"a"_s)},
          {R"({"type":"conversation.item.input_audio_transcription.text","item_id":"u2","text":"b"})",
           source(u"a b"_s)},
          {R"({"type":"conversation.item.created","previous_item_id":"u1","item":"a1"})", kNothing},
          {R"({"type":"conversation.item.created","previous_item_id":"u1","item":{"id":"a1","role":"user"}})",
           kNothing},
          {R"({"type":"conversation.item.created","previous_item_id":"u1","item":{"id":"a1"}})", kNothing},
          {R"({"type":"conversation.item.created","previous_item_id":"u1","item":{"id":1,"role":"assistant"}})",
           kNothing},
          {R"({"type":"conversation.item.created","previous_item_id":["u1"],"item":{"id":"a1","role":"assistant"}})",
           kNothing},
          {R"({"type":"conversation.item.created","item":{"id":"a1","role":"assistant","previous_item_id":"u1"}})",
           kNothing},
          {R"({"type":"response.audio_transcript.done","item_id":"a1","transcript":"AB"})",
           answered(u"a b"_s, u"AB"_s)}}},
        {"OtherEventsChangeNothing",
         {{R"({"type":"conversation.item.input_audio_transcription.text","item_id":"u1","text":"a"})",
           source(u"a"_s)},
          {R"({})", kNothing},
          {R"({"type":5,"text":"x"})", kNothing},
          {R"({"type":["response.text.text"],"text":"x"})", kNothing},
          {R"({"type":"session.created","session":{}})", kNothing},
          {R"({"type":"CONVERSATION.ITEM.INPUT_AUDIO_TRANSCRIPTION.TEXT","item_id":"u1","text":"x"})",
           kNothing},
          {R"({"type":"response.audio_transcript.done ","transcript":"x"})", kNothing},
          {R"({"type":"response.done","response":{"output":[]}})", kNothing},
          {R"({"type":"input_audio_buffer.speech_started"})", kNothing},
          {R"({"type":"conversation.item.input_audio_transcription.text","item_id":"u1","text":"ab"})",
           source(u"ab"_s)}}},
        {"TextIsKeptExactly",
         {{R"({"type":"conversation.item.input_audio_transcription.text","item_id":"u1","text":"😀👍🏽 e\u0301"})",
           source(u"😀👍🏽 e\u0301"_s)},
          {R"({"type":"conversation.item.input_audio_transcription.delta","item_id":"u1","delta":"\ud83c\uddef\ud83c\uddf5"})",
           source(u"😀👍🏽 e\u0301🇯🇵"_s)},
          {R"({"type":"conversation.item.input_audio_transcription.text","item_id":"u2","text":"  padded  "})",
           source(u"😀👍🏽 e\u0301🇯🇵   padded  "_s)},
          {R"({"type":"response.text.done","transcript":"。\u0301"})",
           answered(u"😀👍🏽 e\u0301🇯🇵   padded  "_s, u"。\u0301"_s)}}},
    };
}

// The fixture holds no state of its own; it only ties the suite to the Scenario parameter.
class QwenTranscriptScenario : public testing::TestWithParam<Scenario> {};

// In a "done" event a string in "transcript" wins over "text" even when it is empty, so "" with
// "T" changes nothing, while null or 5 falls back to "text". A "done" that yields no text leaves
// both the items and the link untouched: in DoneWithoutFinalTextChangesNothing four such events
// come first, and the fifth still answers only "x".
TEST_P(QwenTranscriptScenario, GivesExpectedUpdates) {
    // Created anew for each scenario, because settled ids and links would otherwise leak from one
    // row into the next, where ids such as u1 and a1 are used again.
    QwenTranscriptState state;
    int index = 0;
    for (const Step& step : GetParam().steps) {
        // The loop goes on after a mismatch, so one run shows all differing steps; those after the
        // first may only be consequences of it. The index counts from zero.
        EXPECT_EQ(state.accept(event(step.event)), step.expected) << "step " << index << ": " << step.event;
        ++index;
    }
}

// Test names end in the scenario name, for example
// Qwen/QwenTranscriptScenario.GivesExpectedUpdates/LinkIsUsedOnce.
INSTANTIATE_TEST_SUITE_P(Qwen, QwenTranscriptScenario, testing::ValuesIn(scenarios()),
                         [](const testing::TestParamInfo<Scenario>& info) { return info.param.name; });

TEST(QwenTranscriptState, HandlesHugeTexts) {
    // 1,048,576 code units for each piece of text.
    const QString chunk(1 << 20, u'a');
    QwenTranscriptState state;
    // Uses delta events because they append, so the same item can be made to grow with each call.
    const auto sourceEvent = [](const QString& id, const QString& text) {
        return QJsonObject{{u"type"_s, u"conversation.item.input_audio_transcription.delta"_s},
                           {u"item_id"_s, id},
                           {u"delta"_s, text}};
    };
    // The update is not checked here; the call only gives the next one something to append to.
    state.accept(sourceEvent(u"u1"_s, chunk));
    // Two deltas of one item join without a separator.
    EXPECT_EQ(state.accept(sourceEvent(u"u1"_s, chunk)).sourceSnapshot, chunk + chunk);
    // A second item is set off by one space, so the snapshot now has 3 * 1,048,576 + 1 = 3,145,729
    // code units.
    EXPECT_EQ(state.accept(sourceEvent(u"u2"_s, chunk)).sourceSnapshot, chunk + chunk + u' ' + chunk);
    // Carries no item id, so there is no link to follow and both items are answered at once. The
    // final text comes from "transcript" although this is a text event.
    const QwenTextUpdate done =
        state.accept(QJsonObject{{u"type"_s, u"response.text.done"_s}, {u"transcript"_s, chunk}});
    // Compares the whole update, so a stray target snapshot or delta would fail as well. The
    // parentheses protect the commas in the braces from the macro.
    EXPECT_EQ(done, (QwenTextUpdate{.sourceSnapshot = chunk + chunk + u' ' + chunk, .targetFinal = chunk}));
}

// Checks that the order of first arrival survives with many items and that a link in the middle
// cuts at the right place.
TEST(QwenTranscriptState, ManyItemsStayInOrder) {
    QwenTranscriptState state;
    QStringList texts;
    for (int i = 0; i < 1000; ++i) {
        // The text equals the item's number, so a misplaced item can be recognised at once in the
        // joined result. The ids run from u0 to u999.
        const QString text = QString::number(i);
        texts.append(text);
        state.accept(QJsonObject{{u"type"_s, u"conversation.item.input_audio_transcription.completed"_s},
                                 {u"item_id"_s, u"u"_s + text},
                                 {u"transcript"_s, text}});
    }
    // The link names u499, and since counting starts at zero, that covers 500 items. It has to be
    // sent before the response a1 finishes, because a response looks for its link at that moment.
    state.accept(QJsonObject{{u"type"_s, u"conversation.item.created"_s},
                             {u"previous_item_id"_s, u"u499"_s},
                             {u"item"_s, QJsonObject{{u"id"_s, u"a1"_s}, {u"role"_s, u"assistant"_s}}}});
    // Takes the state by reference, since each call settles items and the checks below rely on
    // what the previous one left.
    const auto done = [&state](const QString& item) {
        return state.accept(QJsonObject{{u"type"_s, u"response.audio_transcript.done"_s},
                                        {u"item_id"_s, item},
                                        {u"transcript"_s, u"T"_s}});
    };
    // Joins "0" to "499"; the linked item itself is included.
    EXPECT_EQ(done(u"a1"_s).sourceSnapshot, texts.first(500).join(u' '));
    // No link was ever set for a2, so it takes all that is left, "500" to "999".
    EXPECT_EQ(done(u"a2"_s).sourceSnapshot, texts.sliced(500).join(u' '));
    // Nothing is waiting any more, so the source field must be absent, not an empty string.
    EXPECT_EQ(done(u"a3"_s).sourceSnapshot, std::nullopt);
}

} // namespace

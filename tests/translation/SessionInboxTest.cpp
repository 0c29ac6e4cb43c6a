#include "translation/SessionInbox.h"

#include <QJsonValue>

#include <gtest/gtest.h>
#include <ostream>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Writes every sink call as one line, so a case lists what the session would be told, in order.
class RecordingSink final : public SessionInbox::Sink {
public:
    std::vector<std::string> calls;

    void audio(const QByteArray& pcm) override { add("audio " + pcm.toHex()); }
    void sendSetup() override { add("setup"); }
    void ready() override { add("ready"); }
    void finished() override { add("finished"); }
    void detected(const QString& language, const QString& speaker) override {
        add("detected " + language.toUtf8() + "|" + speaker.toUtf8());
    }
    void goAway(std::optional<double> secondsLeft) override {
        add(secondsLeft ? "goAway " + QByteArray::number(*secondsLeft) : QByteArray("goAway none"));
    }
    void failure(const QString& reason) override { add("fail " + reason.toUtf8()); }
    void source(const QString& text, bool isFinal) override {
        add("source " + text.toUtf8() + (isFinal ? " final" : " piece"));
    }
    void target(const QString& text, bool isFinal) override {
        add("target " + text.toUtf8() + (isFinal ? " final" : " delta"));
    }
    void targetSnapshot(const QString& text) override { add("snapshot " + text.toUtf8()); }
    void interrupted() override { add("interrupted"); }

private:
    void add(const QByteArray& line) { calls.push_back(line.toStdString()); }
};

struct Frame {
    QByteArray bytes;
    bool binary = false;
};

struct Case {
    const char* name;
    const char* engine;
    std::vector<Frame> frames;
    std::vector<std::string> expected;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

Frame text(const char* json) {
    return {QByteArray(json)};
}

// "AAEC" is the three bytes 00 01 02.
const std::vector<Case> kCases = {
    {"gemini setup complete makes the session ready", "gemini", {text(R"({"setupComplete":{}})")}, {"ready"}},
    {"gemini go-away with 9.5s", "gemini", {text(R"({"goAway":{"timeLeft":"9.5s"}})")}, {"goAway 9.5"}},
    {"gemini go-away without time", "gemini", {text(R"({"goAway":{}})")}, {"goAway none"}},
    {"gemini go-away with no number", "gemini", {text(R"({"goAway":{"timeLeft":"soon"}})")}, {"goAway none"}},
    {"gemini go-away that is not an object is another message", "gemini", {text(R"({"goAway":"now"})")}, {}},
    {"gemini transcript goes before the audio of the same message",
     "gemini",
     {text(R"({"serverContent":{"inputTranscription":{"text":"Hi"},
              "modelTurn":{"parts":[{"text":"x"},{"inlineData":{"mimeType":"audio/pcm","data":"AAEC"}},
                                    {"inlineData":{"data":"AwQ="}}]}}})")},
     {"source Hi final", "audio 000102", "audio 0304"}},
    {"gemini empty, undecodable and non-text audio parts are dropped",
     "gemini",
     {text(R"({"serverContent":{"modelTurn":{"parts":[{"inlineData":{"data":""}},{"inlineData":{"data":"@@"}},
                                                      {"inlineData":{"data":5}},{"inlineData":"AAEC"},7]}}})")},
     {}},
    {"gemini finished turn reports source then target",
     "gemini",
     {text(R"({"serverContent":{"inputTranscription":{"text":"X"}}})"),
      text(R"({"serverContent":{"outputTranscription":{"text":"Y","finished":true}}})")},
     {"source X final", "source X final", "target Y final"}},
    {"gemini target text is a snapshot",
     "gemini",
     {text(R"({"serverContent":{"outputTranscription":{"text":"Bon"}}})"),
      text(R"({"serverContent":{"outputTranscription":{"text":"jour"}}})")},
     {"snapshot Bon", "snapshot Bonjour"}},
    {"gemini error with a message",
     "gemini",
     {text(R"({"error":{"message":"quota"}})")},
     {"fail Gemini: quota"}},
    {"gemini error without a text message",
     "gemini",
     {text(R"({"error":{"message":5}})")},
     {"fail Gemini: unknown"}},
    {"anything but gemini, qwen or openai speaks gemini",
     "other",
     {text(R"({"setupComplete":true})")},
     {"ready"}},
    {"qwen error with a message",
     "qwen",
     {text(R"({"type":"error","error":{"message":"bad token"}})")},
     {"fail Qwen: bad token"}},
    {"qwen error without a message", "qwen", {text(R"({"type":"error"})")}, {"fail Qwen: unknown"}},
    {"qwen error that is not an object",
     "qwen",
     {text(R"({"type":"error","error":"x"})")},
     {"fail Qwen: unknown"}},
    {"qwen audio delta",
     "qwen",
     {text(R"({"type":"response.audio.delta","delta":"AAEC"})")},
     {"audio 000102"}},
    {"qwen bad audio deltas are dropped",
     "qwen",
     {text(R"({"type":"response.audio.delta","delta":"%%%"})"),
      text(R"({"type":"response.audio.delta","delta":""})"),
      text(R"({"type":"response.audio.delta","delta":3})"), text(R"({"type":"response.audio.delta"})")},
     {}},
    {"qwen event without a text type is dropped",
     "qwen",
     {text(R"({"type":7,"error":{"message":"m"}})")},
     {}},
    {"qwen source, snapshot, delta and done in order",
     "qwen",
     {text(
          R"({"type":"conversation.item.input_audio_transcription.text","item_id":"u1","text":"Ni","stash":"hao"})"),
      text(R"({"type":"response.audio_transcript.text","text":"Hel","stash":"lo"})"),
      text(R"({"type":"response.audio_transcript.delta","delta":"lo!"})"),
      text(R"({"type":"response.audio_transcript.done","item_id":"a1","transcript":"Hello!"})")},
     {"source Nihao final", "snapshot Hello", "target lo! delta", "source Nihao final",
      "target Hello! final"}},
    {"gemini interruption empties playback before later audio",
     "gemini",
     {text(R"({"serverContent":{"interrupted":true}})"),
      text(R"({"serverContent":{"modelTurn":{"parts":[{"inlineData":{"data":"AAEC"}}]}}})")},
     {"interrupted", "audio 000102"}},
    // What each model's documented event sequences make the session do.
    {"qwen3 greets, takes the setup, is ready once updated",
     "qwen:qwen3-livetranslate-flash-realtime",
     {text(R"({"type":"session.created"})"), text(R"({"type":"session.updated"})")},
     {"setup", "ready"}},
    {"qwen3.5 greets, takes the setup, is ready once updated",
     "qwen:qwen3.5-livetranslate-flash-realtime",
     {text(R"({"type":"session.created"})"), text(R"({"type":"session.updated"})")},
     {"setup", "ready"}},
    {"qwen3.8 is ready once the session is updated, once",
     "qwen:qwen3.8-livetranslate-flash-realtime",
     {text(R"({"type":"session.created"})"), text(R"({"type":"session.created"})"),
      text(R"({"type":"session.updated"})"), text(R"({"type":"session.updated"})")},
     {"setup", "ready"}},
    {"qwen update before any greeting readies nothing", "qwen", {text(R"({"type":"session.updated"})")}, {}},
    {"qwen request error after ready leaves the session running",
     "qwen",
     {text(R"({"type":"session.created"})"), text(R"({"type":"session.updated"})"),
      text(R"({"type":"error","error":{"type":"invalid_request_error","message":"bad event"}})"),
      text(R"({"type":"response.audio.delta","delta":"AAEC"})")},
     {"setup", "ready", "audio 000102"}},
    {"qwen request error answering the setup fails",
     "qwen",
     {text(R"({"type":"session.created"})"),
      text(R"({"type":"error","error":{"type":"invalid_request_error","message":"bad voice"}})")},
     {"setup", "fail Qwen: bad voice"}},
    {"qwen server error after ready fails",
     "qwen",
     {text(R"({"type":"session.created"})"), text(R"({"type":"session.updated"})"),
      text(R"({"type":"error","error":{"type":"server_error","message":"down"}})")},
     {"setup", "ready", "fail Qwen: down"}},
    {"qwen session.finished ends the finish", "qwen", {text(R"({"type":"session.finished"})")}, {"finished"}},
    {"qwen3.8 names the speaker once per change",
     "qwen:qwen3.8-livetranslate-flash-realtime",
     {text(
          R"({"type":"conversation.item.input_audio_transcription.delta","item_id":"u1","delta":"Hi","speaker_id":"1"})"),
      text(
          R"({"type":"conversation.item.input_audio_transcription.delta","item_id":"u1","delta":"!","speaker_id":"1"})"),
      text(
          R"({"type":"conversation.item.input_audio_transcription.delta","item_id":"u2","delta":"Yo","speaker_id":2})")},
     {"detected |1", "source Hi final", "source Hi! final", "detected |2", "source Hi! Yo final"}},
    {"gemini turnComplete closes the turn at once",
     "gemini",
     {text(R"({"serverContent":{"inputTranscription":{"text":"Hallo"}}})"),
      text(R"({"serverContent":{"outputTranscription":{"text":"Hello"}}})"),
      text(R"({"serverContent":{"turnComplete":true}})")},
     {"source Hallo final", "snapshot Hello", "source Hallo final", "target Hello final"}},
    {"gemini generationComplete closes the turn at once",
     "gemini",
     {text(R"({"serverContent":{"outputTranscription":{"text":"Hello"},"generationComplete":true}})")},
     {"source  final", "target Hello final"}},
    {"gemini reports the language it heard",
     "gemini",
     {text(R"({"serverContent":{"inputTranscription":{"text":"Hallo","languageCode":"de-DE"}}})")},
     {"source Hallo final", "detected de-DE|"}},
    {"qwen unknown types say nothing", "qwen", {text(R"({"type":"session.updated"})")}, {}},
    {"binary frames carry JSON text", "qwen", {{R"({"type":"error"})", true}}, {"fail Qwen: unknown"}},
    {"binary frames that are not UTF-8 are dropped", "qwen", {{"{\"type\":\"error\xff\"}", true}}, {}},
    {"openai greets, takes the setup, is ready once updated, once",
     "openai",
     {text(R"({"type":"session.updated"})"), text(R"({"type":"session.created","session":{}})"),
      text(R"({"type":"session.created"})"), text(R"({"type":"session.updated"})"),
      text(R"({"type":"session.updated"})")},
     {"setup", "ready"}},
    {"openai audio deltas of any length, bad ones dropped",
     "openai",
     {text(R"({"type":"session.output_audio.delta","delta":"AAEC","sample_rate":24000,"channels":1})"),
      text(R"({"type":"session.output_audio.delta","delta":"AAECAwQF"})"),
      text(R"({"type":"session.output_audio.delta","delta":"***"})"),
      text(R"({"type":"session.output_audio.delta","delta":7})")},
     {"audio 000102", "audio 000102030405"}},
    {"openai errors before the setup took fail, after it they are logged",
     "openai",
     {text(R"({"type":"session.created"})"),
      text(
          R"({"type":"error","error":{"type":"invalid_request_error","code":"x","message":"bad language"}})"),
      text(R"({"type":"session.updated"})"),
      text(R"({"type":"error","error":{"type":"server_error","code":"y","message":"later"}})")},
     {"setup", "fail OpenAI: bad language", "ready"}},
    {"openai error without a message",
     "openai",
     {text(R"({"type":"error","error":3})")},
     {"fail OpenAI: unknown"}},
    {"openai deltas join as they come and session.closed ends the turn and the finish",
     "openai",
     {text(R"({"type":"session.input_transcript.delta","delta":" I hear","elapsed_ms":1200})"),
      text(R"({"type":"session.output_transcript.delta","delta":" J'entends","elapsed_ms":1200})"),
      text(R"({"type":"session.input_transcript.delta","delta":" you","elapsed_ms":1400})"),
      text(R"({"type":"session.output_transcript.delta","delta":" bien","elapsed_ms":"1400"})"),
      text(R"({"type":"session.output_transcript.delta","delta":7})"),
      text(R"({"type":"session.unknown_later_event"})"), text(R"({"type":"session.closed"})")},
     {"source I hear final", "target J'entends delta", "source I hear you final", "target  bien delta",
      "source I hear you final", "target J'entends bien final", "finished"}},
    {"frames that are not JSON objects are dropped",
     "gemini",
     {text("not json"),
      text("[1,2]"),
      text("\"setupComplete\""),
      text(""),
      {QByteArray("\x00\x01", 2), true}},
     {}},
};

class SessionInboxCases : public ::testing::TestWithParam<Case> {};

TEST_P(SessionInboxCases, TellsTheSinkWhatEachFrameMeans) {
    const Case& c = GetParam();
    RecordingSink sink;
    // "engine:model" where the model matters.
    const QStringList engine = QString::fromUtf8(c.engine).split(u':');
    SessionInbox inbox(engine[0], u"inbound"_s, engine.value(1, u"m"_s), sink, [] { return 100.0; });
    for (const Frame& frame : c.frames) {
        if (frame.binary)
            inbox.receiveBinary(frame.bytes);
        else
            inbox.receiveText(frame.bytes);
    }
    EXPECT_EQ(sink.calls, c.expected);
    const auto audioCalls = std::count_if(sink.calls.begin(), sink.calls.end(),
                                          [](const std::string& call) { return call.starts_with("audio"); });
    EXPECT_EQ(inbox.framesReceived(), audioCalls);
}

INSTANTIATE_TEST_SUITE_P(Frames, SessionInboxCases, ::testing::ValuesIn(kCases));

TEST(SessionInbox, GeminiTimersRunOnMessagesOfOtherKinds) {
    RecordingSink sink;
    double now = 10;
    SessionInbox inbox(u"gemini"_s, u"outbound"_s, {}, sink, [&now] { return now; });
    inbox.receiveText(
        R"({"serverContent":{"inputTranscription":{"text":"A"},"outputTranscription":{"text":"B"}}})");
    now = 14;
    inbox.receiveText(R"({"usageMetadata":{}})");
    const std::vector<std::string> expected = {"source A final", "snapshot B", "source A final",
                                               "target B final"};
    EXPECT_EQ(sink.calls, expected);
}

TEST(SessionInbox, APauseEndsAGeminiTurnWithoutAMessage) {
    RecordingSink sink;
    double now = 10;
    SessionInbox inbox(u"gemini"_s, u"inbound"_s, {}, sink, [&now] { return now; });
    inbox.receiveText(
        R"({"serverContent":{"inputTranscription":{"text":"X"},"outputTranscription":{"text":"Y"}}})");
    now = 13.9;
    inbox.tick();
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"source X final", "snapshot Y"}));
    now = 14;
    inbox.tick();
    EXPECT_EQ(sink.calls,
              (std::vector<std::string>{"source X final", "snapshot Y", "source X final", "target Y final"}));
}

TEST(SessionInbox, ReadsTimeLeft) {
    const std::vector<std::pair<QJsonValue, std::optional<double>>> cases = {
        {u"9.5s"_s, 9.5},
        {u"30s"_s, 30.0},
        {u"12"_s, 12.0},
        {u"s"_s, std::nullopt},
        {u"1e999s"_s, std::nullopt},
        {9.5, std::nullopt},
        {QJsonValue(), std::nullopt},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(SessionInbox::parseTimeLeft(value), expected) << value.toString().toStdString();
}

} // namespace

#include "EngineEndpoint.h"
#include "EventLoopWait.h"

#include <QJsonDocument>
#include <QNetworkRequest>
#include <QWebSocket>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace std::chrono_literals;

namespace {

// A client that sends exactly what a test gives it, to see what the engine makes of it.
struct RawClient {
    explicit RawClient(const MintedSession& minted) {
        QObject::connect(&socket, &QWebSocket::textMessageReceived,
                         [this](const QString& text) { received.push_back(text.toStdString()); });
        QNetworkRequest request(minted.wsUrl);
        if (minted.engine == u"qwen")
            request.setRawHeader("Authorization", "Bearer " + minted.accessToken.toUtf8());
        socket.open(request);
    }
    bool lastReceivedContains(const std::string& part) const {
        return !received.empty() && received.back().find(part) != std::string::npos;
    }

    QWebSocket socket;
    std::vector<std::string> received;
};

struct Refusal {
    const char* dialect;
    const char* message;
    // Empty: the message is accepted as audio.
    const char* reason;
    bool beforeSetup = false;
};

const Refusal kRefusals[] = {
    {"gemini", R"({"realtimeInput":{"audio":{"data":"AAA=","mimeType":"audio/pcm;rate=16000"}}})", ""},
    {"gemini", R"({"realtimeInput":{"audio":{"data":"AAA=","mimeType":"audio/pcm;rate=24000"}}})",
     R"(Unsupported audio "audio/pcm;rate=24000"; this session takes "audio/pcm;rate=16000".)"},
    {"gemini", R"({"realtimeInput":{"audio":{"data":"AAA=","mimeType":"audio/pcm"}}})", "Unsupported audio"},
    {"gemini", R"({"realtime_input":{"audio":{"data":"AAA=","mimeType":"audio/pcm;rate=16000"}}})",
     R"(Unknown name "realtime_input")"},
    {"gemini",
     R"({"realtimeInput":{"audio":{"data":"AAA=","mimeType":"audio/pcm;rate=16000"}},"clientContent":{}})",
     R"(Unknown name "clientContent")"},
    {"gemini", R"({"realtimeInput":{"audio":{"data":"A*A=","mimeType":"audio/pcm;rate=16000"}}})",
     "not valid Base64"},
    {"gemini", R"({"realtimeInput":{"audio":{"data":"AAA","mimeType":"audio/pcm;rate=16000"}}})",
     "not valid Base64"},
    {"gemini", R"({"realtimeInput":{"audio":{"data":7,"mimeType":"audio/pcm;rate=16000"}}})",
     "needs the texts"},
    {"gemini", R"({"realtimeInput":{"audio":{"data":"AAA=","mimeType":"audio/pcm;rate=16000","x":1}}})",
     "needs the texts"},
    {"gemini", R"({"realtimeInput":{"audioStreamEnd":1}})", "expected a boolean"},
    {"gemini", R"({"realtimeInput":{"audioStreamEnd":true,"audio":{}}})", "only \"audio\""},
    {"gemini", R"(["realtimeInput"])", "must be a JSON object"},
    {"gemini", R"({"realtimeInput":{"audio":{"data":"AAA=","mimeType":"audio/pcm;rate=16000"}}})",
     "The first message must be the setup", true},
    {"qwen", R"({"event_id":"E1","type":"input_audio_buffer.append","audio":"AAA="})", ""},
    {"qwen", R"({"event_id":"E1","type":"input_audio_buffer.commit"})",
     "Invalid value: 'input_audio_buffer.commit'"},
    {"qwen", R"({"event_id":"E1","audio":"AAA="})", "Missing required parameter: 'type'."},
    {"qwen", R"({"event_id":"E1","type":"input_audio_buffer.append","audio":"AAA=","rate":24000})",
     "Unknown parameter: 'rate'."},
    {"qwen", R"({"event_id":"E1","type":"input_audio_buffer.append","audio":"AA A="})", "Invalid 'audio'"},
    {"qwen", R"({"type":"input_audio_buffer.append","audio":"AAA="})",
     "Missing required parameter: 'event_id'."},
    {"qwen", R"({"event_id":1,"type":"input_audio_buffer.append","audio":"AAA="})", "'event_id'"},
    {"qwen", R"({"event_id":"E1","type":"input_audio_buffer.append","audio":[]})",
     "Missing required parameter: 'audio'."},
    {"qwen", R"(not json)", "must be a JSON object"},
    {"qwen", R"({"event_id":"E1","type":"input_audio_buffer.append","audio":"AAA="})",
     "configured with session.update first", true},
};

class EngineRefusals : public ::testing::TestWithParam<Refusal> {};

// Every client message is held against the dialect; a Gemini-style engine closes with 1007 and the
// reason, a Qwen-style one answers an "error" event and stays open.
TEST_P(EngineRefusals, RefusesWhatTheDialectDoesNotAllow) {
    const Refusal& c = GetParam();
    const QString dialect = QString::fromLatin1(c.dialect);
    const bool qwen = dialect == u"qwen";
    EngineEndpoint endpoint;
    const MintedSession minted = endpoint.mint(dialect);
    RawClient client(minted);
    ASSERT_TRUE(waitUntil([&] { return client.socket.state() == QAbstractSocket::ConnectedState; }));
    // A Qwen engine greets first (session.created).
    if (qwen) {
        ASSERT_TRUE(waitUntil([&] { return client.received.size() == 1; }));
    }
    if (!c.beforeSetup) {
        const std::size_t greeting = client.received.size();
        client.socket.sendTextMessage(
            QString::fromUtf8(QJsonDocument(minted.setupPayload).toJson(QJsonDocument::Compact)));
        ASSERT_TRUE(waitUntil([&] { return client.received.size() == greeting + 1; }));
    }
    const std::size_t answersBefore = client.received.size();
    client.socket.sendTextMessage(QString::fromUtf8(c.message));
    const auto& record = endpoint.engine.records().at(0);
    const std::string reason = c.reason;
    if (reason.empty()) {
        ASSERT_TRUE(waitUntil([&] { return record->audioMessages == 1; }));
        EXPECT_TRUE(record->refusals.isEmpty());
        EXPECT_EQ(client.socket.state(), QAbstractSocket::ConnectedState);
        return;
    }
    if (qwen) {
        ASSERT_TRUE(waitUntil([&] { return client.received.size() > answersBefore; }));
        EXPECT_TRUE(client.lastReceivedContains(R"("type":"error")")) << client.received.back();
        EXPECT_TRUE(client.lastReceivedContains(reason)) << client.received.back();
        EXPECT_EQ(client.socket.state(), QAbstractSocket::ConnectedState);
    } else {
        ASSERT_TRUE(waitUntil([&] { return client.socket.state() == QAbstractSocket::UnconnectedState; }));
        EXPECT_EQ(client.socket.closeCode(), QWebSocketProtocol::CloseCodeWrongDatatype);
        EXPECT_NE(client.socket.closeReason().toStdString().find(reason), std::string::npos)
            << client.socket.closeReason().toStdString();
    }
    EXPECT_EQ(record->audioMessages, 0);
    ASSERT_EQ(record->refusals.size(), 1);
    EXPECT_NE(record->refusals[0].toStdString().find(reason), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Messages, EngineRefusals, ::testing::ValuesIn(kRefusals), [](const auto& info) {
    return std::string(info.param.dialect) + std::to_string(info.index);
});

} // namespace

/*
 * Plays a Qwen realtime client against the provider fake over a real WebSocket and checks what the
 * fake sends back and what it counts. Each client logs the type of every event it receives, and
 * the tests wait on that log or on the socket's state, because Qt delivers both only while events
 * are processed. The order a session needs is created, updated, audio, finished. One test skips
 * the update, the other skips the finish in its second round, and the provider's counters then
 * show the result.
 */
#include "FakeProvider.h"

#include "EventLoopWait.h"
#include "common/JsonRead.h"

#include <QJsonDocument>
#include <QNetworkRequest>
#include <QUrlQuery>
#include <QWebSocket>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// A raw client on the fake's Qwen realtime endpoint, reading every event's type.
struct QwenClient {
    QwenClient(const FakeProvider& provider, const QString& model) {
        // Connected before the socket opens, so the first event is logged too. Text that yields no
        // object, or an object without a type, is logged as an empty string.
        QObject::connect(&socket, &QWebSocket::textMessageReceived, [this](const QString& text) {
            types.push_back(JsonRead::parseObject(text.toUtf8())
                                .value_or(QJsonObject{})
                                .value(u"type"_s)
                                .toString()
                                .toStdString());
        });
        // Only scheme, path and query are replaced, so host and port stay those the fake listens
        // on.
        QUrl url = provider.url();
        url.setScheme(u"ws"_s);
        url.setPath(u"/api-ws/v1/realtime"_s);
        url.setQuery(QUrlQuery{{u"model"_s, model}});
        QNetworkRequest request(url);
        request.setRawHeader("Authorization", QByteArray("Bearer ") + FakeProvider::kQwenKey);
        socket.open(request);
    }
    void send(const QJsonObject& event) {
        socket.sendTextMessage(QString::fromUtf8(QJsonDocument(event).toJson(QJsonDocument::Compact)));
    }
    void sendAudio() {
        send({{u"event_id"_s, u"e"_s}, {u"type"_s, u"input_audio_buffer.append"_s}, {u"audio"_s, u"AAAA"_s}});
    }
    void update() {
        send({{u"type"_s, u"session.update"_s},
              {u"session"_s, QJsonObject{{u"input_audio_format"_s, u"pcm16"_s},
                                         {u"translation"_s, QJsonObject{{u"language"_s, u"de"_s}}}}}});
    }
    // Searches everything received since the connection opened, so an event stays seen and neither
    // order nor repeats matter.
    bool saw(const std::string& type) const {
        return std::find(types.begin(), types.end(), type) != types.end();
    }

    QWebSocket socket;
    std::vector<std::string> types;
};

constexpr auto kModel = "qwen3-livetranslate-flash-realtime";

} // namespace

// WebSocket guide: audio only after session.updated; the fake refuses the session otherwise.
TEST(FakeProvider, QwenRefusesAudioBeforeTheSessionIsUpdated) {
    FakeProvider provider;
    QwenClient client(provider, QString::fromLatin1(kModel));
    ASSERT_TRUE(waitUntil([&] { return client.saw("session.created"); }));
    client.sendAudio();
    // The test never closes this socket itself, so reaching the unconnected state shows that the
    // other side ended it. Events sent before the close have arrived by then, which is why the
    // error is checked without another wait.
    ASSERT_TRUE(waitUntil([&] { return client.socket.state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_TRUE(client.saw("error"));
    EXPECT_EQ(provider.refusals(), QList<int>{1007});
    EXPECT_EQ(provider.acceptedSessions(), 0);
}

// session.finish answers what the engine held and then session.finished; a close without it loses that.
TEST(FakeProvider, QwenAnswersHeldAudioOnlyWhenTheSessionIsFinished) {
    FakeProvider provider;
    // Set high enough that the single append each client sends draws no answer by itself and is
    // still held when the session ends.
    provider.setAnswerEvery(100);
    // One provider serves both rounds, so its counters add up: the first round gives the one
    // finished session, the second the one drop.
    for (const bool finish : {true, false}) {
        QwenClient client(provider, QString::fromLatin1(kModel));
        ASSERT_TRUE(waitUntil([&] { return client.saw("session.created"); }));
        client.update();
        ASSERT_TRUE(waitUntil([&] { return client.saw("session.updated"); }));
        client.sendAudio();
        if (finish) {
            client.send({{u"type"_s, u"session.finish"_s}});
            ASSERT_TRUE(waitUntil([&] { return client.saw("session.finished"); }));
            EXPECT_TRUE(client.saw("response.audio_transcript.done"));
        }
        client.socket.close();
        ASSERT_TRUE(waitUntil([&] { return client.socket.state() == QAbstractSocket::UnconnectedState; }));
    }
    EXPECT_EQ(provider.finishedSessions(), 1);
    // The client's socket can be unconnected before the provider has handled the close, so this
    // count is waited for.
    EXPECT_TRUE(waitUntil([&] { return provider.droppedOnClose() == 1; }));
}

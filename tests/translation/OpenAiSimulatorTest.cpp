/*
 * Plays a client of the simulated OpenAI translation socket from start to end, with a plain
 * QWebSocket in place of the session class. The received events are kept in one list, and helpers
 * count them by type or join their deltas, so a step can wait for the reply to the one before it.
 * At the end the test compares what the client saw with what the engine recorded.
 */
#include "EngineEndpoint.h"
#include "EventLoopWait.h"
#include "backend/SetupPayload.h"

#include <QJsonDocument>
#include <QWebSocket>
#include <QtEndian>

#include <cmath>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
// 24 kHz speech stand-in: a loud 440 Hz tone, then silence long enough to end the segment.
QByteArray burst24k(double toneSeconds, double silenceSeconds) {
    // burst24k(0.4, 0) is 9600 samples, 19200 bytes, with no silence behind the tone, so nothing
    // in the stream ends that sound.
    const int tone = int(toneSeconds * 24000);
    QByteArray pcm((tone + int(silenceSeconds * 24000)) * 2, '\0');
    for (int i = 0; i < tone; ++i)
        qToLittleEndian(qint16(8000 * std::sin(2 * M_PI * 440 * i / 24000.0)), pcm.data() + 2 * i);
    return pcm;
}

void sendJson(QWebSocket& socket, const QJsonObject& message) {
    socket.sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
}
} // namespace

// The simulated translation socket as a client meets it: greeted by session.created, configured by
// session.update, refusing what the family has no event for without closing, streaming transcript and audio
// deltas continuously, and draining on session.close.
TEST(OpenAiSimulator, StreamsTheTranslationAndDrainsOnClose) {
    EngineEndpoint endpoint;
    ASSERT_NE(endpoint.port(), 0);
    // The expiry counts from the backend's own clock, so the grant has 60 s to run whatever time
    // that clock shows.
    const EngineGrants::Grant grant = endpoint.server.grants().issue(
        u"openai"_s, QString::fromLatin1(SetupPayload::kDefaultOpenAiModel), u"en"_s, u"fr"_s, u"inbound"_s,
        endpoint.server.backend().now().addSecs(60));
    EXPECT_EQ(grant.inputSampleRate, 24000);
    const QUrl url(EngineGrants::address(u"127.0.0.1"_s, endpoint.port(), grant));
    EXPECT_EQ(url.path(), u"/v1/realtime/translations"_s);
    EXPECT_EQ(url.query(), u"model=gpt-realtime-translate"_s);

    QWebSocket socket;
    QList<QJsonObject> events;
    QObject::connect(&socket, &QWebSocket::textMessageReceived, [&](const QString& text) {
        events.append(QJsonDocument::fromJson(text.toUtf8()).object());
    });
    // Counts over everything received so far, so a wait for 1 also catches an event that came
    // before the wait began.
    const auto count = [&events](const QString& type) {
        return std::count_if(events.cbegin(), events.cend(), [&type](const QJsonObject& event) {
            return event[u"type"_s].toString() == type;
        });
    };
    const auto joined = [&events](const QString& type) {
        QString text;
        for (const QJsonObject& event : events) {
            if (event[u"type"_s].toString() == type)
                text += event[u"delta"_s].toString();
        }
        return text;
    };
    QNetworkRequest request(url);
    request.setRawHeader("Authorization", "Bearer " + grant.token.toUtf8());
    socket.open(request);
    ASSERT_TRUE(waitUntil([&] { return count(u"session.created"_s) == 1; }));
    EXPECT_EQ(events[0][u"session"_s][u"type"_s].toString(), u"translation"_s);

    sendJson(socket, SetupPayload::build(SetupPayload::Family::openaiTranslate,
                                         QString::fromLatin1(SetupPayload::kDefaultOpenAiModel),
                                         MintOrder{u"en"_s, u"fr"_s}));
    ASSERT_TRUE(waitUntil([&] { return count(u"session.updated"_s) == 1; }));
    EXPECT_EQ(events.last()[u"session"_s][u"audio"_s][u"output"_s][u"language"_s].toString(), u"fr"_s);

    // No turns: a response.create is an error, and the session stays open.
    sendJson(socket, {{u"type"_s, u"response.create"_s}, {u"event_id"_s, u"e1"_s}});
    ASSERT_TRUE(waitUntil([&] { return count(u"error"_s) == 1; }));
    EXPECT_EQ(events.last()[u"error"_s][u"code"_s].toString(), u"invalid_event"_s);
    // The error names the client's own event_id, which lets a client match it to the message that
    // was refused.
    EXPECT_EQ(events.last()[u"error"_s][u"event_id"_s].toString(), u"e1"_s);

    // Two sounds in 200 ms appends, the second left open until the close.
    const QByteArray speech = burst24k(0.6, 0.5) + burst24k(0.4, 0);
    // 9600 bytes per append. The 1.5 s of speech are 72000 bytes, so there are eight appends, the
    // last one of 4800 bytes.
    constexpr qsizetype kFrame = 24000 * 2 / 5;
    for (qsizetype at = 0; at < speech.size(); at += kFrame)
        sendJson(socket, {{u"type"_s, u"session.input_audio_buffer.append"_s},
                          {u"audio"_s, QString::fromLatin1(speech.mid(at, kFrame).toBase64())}});
    // Audio before the close shows that the silence alone released the first sound; the second has
    // no silence after it and needs the close.
    ASSERT_TRUE(waitUntil([&] { return count(u"session.output_audio.delta"_s) > 0; }));
    sendJson(socket, {{u"type"_s, u"session.close"_s}});
    ASSERT_TRUE(waitUntil([&] { return count(u"session.closed"_s) == 1; }));

    // The deltas carry their own spaces: joined as they come, they read as the translation.
    EXPECT_EQ(joined(u"session.output_transcript.delta"_s),
              u"Ceci est la traduction numéro 1. Ceci est la traduction numéro 2."_s);
    EXPECT_EQ(joined(u"session.input_transcript.delta"_s),
              u"Speech segment 1 (0.6 s) Speech segment 2 (0.4 s)"_s);
    // The number of audio deltas is left open, so the fields are checked on each one; the wait
    // above ensures there is at least one.
    for (const QJsonObject& event : events) {
        if (event[u"type"_s].toString() == u"session.output_audio.delta") {
            EXPECT_EQ(event[u"sample_rate"_s].toInt(), 24000);
            EXPECT_EQ(event[u"format"_s].toString(), u"pcm16"_s);
        }
    }
    const auto& record = *endpoint.engine.records().at(0);
    EXPECT_EQ(record.segments, 2);
    // The whole list is compared, so the response.create is the one message refused and the setup,
    // appends and close were accepted.
    EXPECT_EQ(record.refusals, QStringList{u"Invalid value: 'response.create'. Supported values are: "
                                           "'session.update', 'session.input_audio_buffer.append' and "
                                           "'session.close'."_s});
    socket.close();
}

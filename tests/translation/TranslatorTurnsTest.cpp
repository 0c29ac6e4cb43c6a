#include "TranslatorHarness.h"
#include "support/Localization.h"

#include <QtEndian>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using Direction = Translator::Direction;

namespace {

QByteArray samples(std::initializer_list<qint16> values) {
    QByteArray bytes(qsizetype(values.size()) * 2, Qt::Uninitialized);
    qsizetype at = 0;
    for (qint16 value : values) {
        qToLittleEndian(value, bytes.data() + at);
        at += 2;
    }
    return bytes;
}

// One session report of the live inbound session.
struct Report {
    enum Kind { source, sourcePiece, target, targetPiece, snapshot } kind;
    const char* text;
};

struct RelayCase {
    const char* name;
    std::vector<Report> reports;
    std::vector<std::string> events;
};

void PrintTo(const RelayCase& c, std::ostream* out) {
    *out << c.name;
}

class TranscriptRelay : public ::testing::TestWithParam<RelayCase> {};

TEST_P(TranscriptRelay, DelegateSeesTheOpenTurnAndFinishedTurns) {
    TranslatorHarness h;
    h.start(false, true);
    auto* session = h.mint();
    h.takeEvents();
    for (const Report& r : GetParam().reports) {
        const QString text = QString::fromUtf8(r.text);
        switch (r.kind) {
        case Report::source:
            h.translator->sessionDidTranscribeSource(session, text, true);
            break;
        case Report::sourcePiece:
            h.translator->sessionDidTranscribeSource(session, text, false);
            break;
        case Report::target:
            h.translator->sessionDidTranscribeTarget(session, text, true);
            break;
        case Report::targetPiece:
            h.translator->sessionDidTranscribeTarget(session, text, false);
            break;
        case Report::snapshot:
            h.translator->sessionDidUpdateTargetSnapshot(session, text);
            break;
        }
    }
    EXPECT_EQ(h.takeEvents(), GetParam().events);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TranscriptRelay,
    ::testing::Values(RelayCase{"source pieces join without a separator",
                                {{Report::sourcePiece, "ab"}, {Report::sourcePiece, "cd"}},
                                {"turn inbound ab|", "turn inbound abcd|"}},
                      RelayCase{"a final source replaces the text",
                                {{Report::sourcePiece, "ab"}, {Report::source, "xy"}},
                                {"turn inbound ab|", "turn inbound xy|"}},
                      RelayCase{"a final target shows the pair, finishes the turn, then empties it",
                                {{Report::source, "hi"},
                                 {Report::targetPiece, "sal"},
                                 {Report::target, "salut"},
                                 {Report::sourcePiece, "next"}},
                                {"turn inbound hi|", "turn inbound hi|sal", "turn inbound hi|salut",
                                 "finished inbound hi|salut", "turn inbound next|"}},
                      RelayCase{"a snapshot replaces the target",
                                {{Report::targetPiece, "a"}, {Report::snapshot, "whole"}},
                                {"turn inbound |a", "turn inbound |whole"}},
                      RelayCase{"a final target with no source still finishes a turn",
                                {{Report::target, "solo"}},
                                {"turn inbound |solo", "finished inbound |solo"}}),
    [](const auto& info) { return std::to_string(info.index); });

TEST(TranslatorAudio, AnInterruptionDropsThatDirectionsQueuedPlayback) {
    TranslatorHarness h;
    h.start(true, true);
    auto* outbound = h.mint();
    auto* inbound = h.mint();
    h.translator->sessionWasInterrupted(nullptr);
    EXPECT_EQ(h.monitor.drops + h.meeting.drops, 0);
    h.translator->sessionWasInterrupted(outbound);
    EXPECT_EQ(h.meeting.drops, 1);
    EXPECT_EQ(h.monitor.drops, 0);
    h.translator->sessionWasInterrupted(inbound);
    EXPECT_EQ(h.monitor.drops, 1);
    EXPECT_EQ(h.meeting.drops, 1);
}

TEST(TranslatorAudio, RoutesAudioByTheLiveSessionOfEachDirection) {
    TranslatorHarness h;
    h.mintedInputRateHz = 8000;
    h.mintedOutputRateHz = 44100;
    h.start(true, true);
    auto* outbound = h.mint();
    auto* inbound = h.mint();
    // Capture, the microphone and both outputs run at the rates the engines were minted with.
    EXPECT_EQ(h.capture.startedRateHz, 8000);
    EXPECT_EQ(h.microphone.startedRateHz, 8000);
    EXPECT_EQ(h.monitor.startedRateHz, 44100);
    h.translator->sessionDidProduceAudio(outbound, "to them");
    h.translator->sessionDidProduceAudio(inbound, "to me");
    h.translator->sessionDidProduceAudio(nullptr, "nobody");
    EXPECT_EQ(h.meeting.played, std::vector<QByteArray>{"to them"});
    EXPECT_EQ(h.meeting.startedRateHz, 44100);
    EXPECT_EQ(h.monitor.played, std::vector<QByteArray>{"to me"});

    h.capture.onPcm(samples({300, 0, 0}));
    h.capture.onPcm("\x01\x02");
    h.microphone.onPcm("mic");
    // Sent as delivered: the capture host already converted to the engine's rate.
    EXPECT_EQ(inbound->sent, (std::vector<QByteArray>{samples({300, 0, 0}), "\x01\x02"}));
    EXPECT_EQ(outbound->sent, std::vector<QByteArray>{"mic"});
}

TEST(TranslatorCharging, ChargesWholeSecondsAndCarriesTheFraction) {
    TranslatorHarness h(1000);
    h.start(false, true);
    h.mint(600, u"lane-in"_s)->becomeReady();
    h.clock.advanceSeconds(15.4);
    h.translator->sendHeartbeat(false);
    h.clock.advanceSeconds(14.7);
    h.translator->sendHeartbeat(false);
    h.clock.advanceSeconds(0.5);
    h.translator->sendHeartbeat(false);
    ASSERT_EQ(h.usage.beats.size(), 2u);
    EXPECT_EQ(h.usage.beats[0].seconds, 15);
    EXPECT_EQ(h.usage.beats[1].seconds, 15);
    EXPECT_EQ(h.usage.beats[0].sessionRef, h.usage.beats[1].sessionRef);
    EXPECT_EQ(h.usage.beats[0].sessionRef.size(), 36);
}

TEST(TranslatorCharging, TimerBeatsChargeBothLanesInboundFirst) {
    TranslatorHarness h;
    h.setup.engine = u"gemini"_s;
    h.start(true, true);
    h.mint(600, u"out-ref"_s)->becomeReady();
    // Charging starts once the inbound mint has returned too.
    h.clock.advanceSeconds(15);
    ASSERT_EQ(h.usage.beats.size(), 0u);
    h.mint(600, u"in-ref"_s)->becomeReady();
    h.clock.advanceSeconds(15);
    ASSERT_EQ(h.usage.beats.size(), 1u);
    const QList<UsageReporter::Lane> expected = {{u"in-ref"_s, u"gemini"_s, u"inbound"_s},
                                                 {u"out-ref"_s, u"gemini"_s, u"outbound"_s}};
    EXPECT_EQ(h.usage.beats[0].lanes, expected);
    EXPECT_EQ(h.usage.beats[0].seconds, 15);
    h.usage.beats[0].completion({.charge = UsageReporter::Charge{7, 993}, .errorCode = {}});
    EXPECT_EQ(h.takeEvents().back(), "charge 7 993");
}

TEST(TranslatorCharging, BackendRefusalsStopARegularBeatButNotTheFinalOne) {
    struct Case {
        QString code;
        bool finalBeat;
        std::vector<std::string> events;
        bool running;
    };
    const std::string stopped = "status " + L(u"status_stopped").toStdString();
    const std::vector<Case> cases = {
        {u"points_not_enough"_s, false, {stopped, "fail " + L(u"out_of_vp").toStdString()}, false},
        {u"login_expired"_s, false, {stopped, "fail " + L(u"err_login_expired").toStdString()}, false},
        {u"server_error"_s, false, {}, true},
        {u"points_not_enough"_s, true, {}, false},
    };
    for (const Case& c : cases) {
        TranslatorHarness h;
        h.start(false, true);
        h.mint()->becomeReady();
        h.clock.advanceSeconds(c.finalBeat ? 20 : 15);
        if (c.finalBeat)
            h.translator->stop();
        h.takeEvents();
        h.usage.beats.back().completion({.charge = std::nullopt, .errorCode = c.code});
        EXPECT_EQ(h.takeEvents(), c.events) << c.code.toStdString();
        EXPECT_EQ(h.translator->isRunning(), c.running) << c.code.toStdString();
    }
}

} // namespace

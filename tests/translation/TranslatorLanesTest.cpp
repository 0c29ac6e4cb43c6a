#include "TranslatorHarness.h"
#include "support/Localization.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using Direction = Translator::Direction;

namespace {

std::string status(QStringView key) {
    return "status " + L(key).toStdString();
}

std::string reconnecting(int attempt) {
    return "status " + L(u"status_reconnecting", attempt).toStdString();
}

struct RenewalCase {
    std::optional<double> expiresIn;
    double renewAfter;
};

class RenewalTimes : public ::testing::TestWithParam<RenewalCase> {};

TEST_P(RenewalTimes, RenewNinetySecondsEarlyButNotWithinAMinute) {
    TranslatorHarness h;
    h.start(false, true);
    h.mint(GetParam().expiresIn)->becomeReady();
    h.clock.advanceSeconds(GetParam().renewAfter - 0.01);
    EXPECT_EQ(h.minter.requests.size(), 1u);
    h.clock.advanceSeconds(0.01);
    ASSERT_EQ(h.minter.requests.size(), 2u);
    EXPECT_EQ(h.minter.requests[1].direction, u"inbound"_s);
}

INSTANTIATE_TEST_SUITE_P(Expiries, RenewalTimes,
                         ::testing::Values(RenewalCase{600, 510}, RenewalCase{120, 60}, RenewalCase{200, 110},
                                           RenewalCase{std::nullopt, 510}, RenewalCase{90, 510},
                                           RenewalCase{-5, 510}));

TEST(TranslatorLanes, MintsOutboundBeforeInboundWithEachSidesLanguages) {
    TranslatorHarness h;
    h.setup.languages = {u"en"_s, u"fr"_s};
    h.mintedInputRateHz = 24000;
    h.start(true, true);
    EXPECT_FALSE(h.microphone.onPcm);
    EXPECT_FALSE(h.capture.started);
    ASSERT_EQ(h.minter.requests.size(), 1u);
    EXPECT_EQ(h.minter.requests[0].direction, u"outbound"_s);
    EXPECT_EQ(h.minter.requests[0].sourceLanguage, u"en"_s);
    EXPECT_EQ(h.minter.requests[0].targetLanguage, u"fr"_s);
    EXPECT_TRUE(h.mint()->connected);
    // The microphone delivers the rate the outbound engine was minted with.
    EXPECT_TRUE(h.microphone.onPcm);
    EXPECT_EQ(h.microphone.startedRateHz, 24000);
    EXPECT_FALSE(h.capture.started);
    ASSERT_EQ(h.minter.requests.size(), 2u);
    EXPECT_EQ(h.minter.requests[1].direction, u"inbound"_s);
    EXPECT_EQ(h.minter.requests[1].sourceLanguage, u"fr"_s);
    EXPECT_EQ(h.minter.requests[1].targetLanguage, u"en"_s);
    h.mint();
    // Capture delivers the rate the inbound engine was minted with.
    EXPECT_TRUE(h.capture.started);
    EXPECT_EQ(h.capture.startedRateHz, 24000);
    EXPECT_EQ(h.takeEvents(), std::vector<std::string>{status(u"status_starting")});
    EXPECT_EQ(h.clock.pendingCount(), 3); // two renewals and the heartbeat
}

TEST(TranslatorLanes, StartWhileRunningAndStopTwiceDoNothing) {
    TranslatorHarness h;
    h.start(false, true);
    h.translator->start({.token = u"other"_s, .outbound = true});
    h.clock.runDue();
    EXPECT_EQ(h.minter.requests.size(), 1u);
    h.translator->stop();
    h.translator->stop();
    EXPECT_EQ(h.takeEvents(),
              (std::vector<std::string>{status(u"status_starting"), status(u"status_stopped")}));
}

TEST(TranslatorLanes, StartWithNoDirectionsStillRunsAnIdleHeartbeat) {
    TranslatorHarness h;
    h.start(false, false);
    h.clock.advanceSeconds(31);
    EXPECT_TRUE(h.usage.beats.empty());
    EXPECT_EQ(h.takeEvents(), std::vector<std::string>{status(u"status_starting")});
}

TEST(TranslatorLanes, FailedStartStopsAndReports) {
    struct Case {
        std::optional<QString> microphoneFailure;
        std::optional<QString> captureFailure;
        QString mintFailure;
        QString expected;
    };
    const std::vector<Case> cases = {
        {u"No microphone available."_s, {}, {}, u"No microphone available."_s},
        {{}, u"capture refused"_s, {}, u"capture refused"_s},
        {{}, {}, u"mint refused"_s, u"mint refused"_s},
    };
    for (const Case& c : cases) {
        TranslatorHarness h;
        h.microphone.failure = c.microphoneFailure;
        h.capture.failure = c.captureFailure;
        h.start(true, true);
        // The microphone starts once the outbound lane is minted.
        if (!c.mintFailure.isEmpty())
            h.failMint(c.mintFailure);
        else
            h.mint();
        // Capture starts once the inbound lane is minted.
        if (c.captureFailure)
            h.mint();
        EXPECT_FALSE(h.translator->isRunning());
        EXPECT_EQ(h.takeEvents(),
                  (std::vector<std::string>{status(u"status_starting"), status(u"status_stopped"),
                                            "fail " + c.expected.toStdString()}));
        EXPECT_FALSE(h.translator->liveSession(Direction::outbound));
    }
}

TEST(TranslatorLanes, ReplacementSwapsInWithoutAGap) {
    TranslatorHarness h;
    h.start(false, true);
    auto* old = h.mint(120, u"lane-a"_s);
    old->becomeReady();
    h.translator->sessionDidTranscribeSource(old, u"hello"_s, true);
    h.translator->sessionDidUpdateTargetSnapshot(old, u"bonjour"_s);
    h.takeEvents();

    h.clock.advanceSeconds(60);
    auto* replacement = h.mint(600, u"lane-b"_s);
    ASSERT_NE(replacement, nullptr);
    EXPECT_EQ(h.translator->pendingSession(Direction::inbound).get(), replacement);
    EXPECT_EQ(h.live(Direction::inbound), old);
    // The old session keeps serving until the new one is ready; the new one's text and audio are ignored.
    h.translator->sessionDidProduceAudio(replacement, "new");
    h.translator->sessionDidProduceAudio(old, "old");
    h.translator->sessionDidTranscribeSource(replacement, u"ignored"_s, true);
    EXPECT_EQ(h.monitor.played, std::vector<QByteArray>{"old"});
    EXPECT_TRUE(h.takeEvents().empty());

    // At the swap the audio goes to the new session; the old one finishes the sentence it heard, which
    // still reaches the headphones and the conversation.
    replacement->becomeReady();
    EXPECT_EQ(h.takeEvents(), (std::vector<std::string>{status(u"status_live")}));
    EXPECT_TRUE(old->finishRequested);
    EXPECT_FALSE(old->isClosed());
    h.translator->sessionDidProduceAudio(old, "last words");
    h.translator->sessionDidTranscribeTarget(old, u"bonjour à tous"_s, true);
    EXPECT_EQ(h.monitor.played, (std::vector<QByteArray>{"old", "last words"}));
    EXPECT_EQ(h.takeEvents(), (std::vector<std::string>{"turn inbound hello|bonjour à tous",
                                                        "finished inbound hello|bonjour à tous"}));
    old->endFinish();
    EXPECT_TRUE(old->isClosed());
    h.translator->sessionDidProduceAudio(old, "late");
    EXPECT_EQ(h.monitor.played.size(), 2u);
    EXPECT_EQ(h.live(Direction::inbound), replacement);
    EXPECT_FALSE(h.translator->pendingSession(Direction::inbound));
    // The capture (and with it how the original is heard) and the headphones stay as the run opened them.
    EXPECT_EQ(h.capture.starts, 1);
    EXPECT_EQ(h.monitor.starts, 1);
    EXPECT_EQ(h.monitor.stops, 0);
    h.clock.advanceSeconds(15);
    EXPECT_EQ(h.usage.beats.back().lanes[0].laneRef, u"lane-b"_s);
}

TEST(TranslatorLanes, GoAwayStartsAReplacementOnlyForTheLiveSessionWithoutOnePending) {
    TranslatorHarness h;
    h.start(false, true);
    auto* live = h.mint();
    live->becomeReady();
    live->announceGoAway(9.5);
    ASSERT_EQ(h.unansweredMints(), 1);
    auto* pending = h.mint();
    live->announceGoAway(std::nullopt);
    pending->announceGoAway(3);
    EXPECT_EQ(h.unansweredMints(), 0);
    EXPECT_EQ(h.minter.requests.size(), 2u);
    // The go-away replaced the scheduled renewal of the old session by the new session's own.
    h.clock.advanceSeconds(509);
    EXPECT_EQ(h.minter.requests.size(), 2u);
}

TEST(TranslatorLanes, ThreeReconnectsThenTheLaneGivesUp) {
    TranslatorHarness h;
    h.start(false, true);
    h.mint()->failWith(u"boom"_s);
    std::vector<std::string> expected = {status(u"status_starting"), reconnecting(1)};
    for (int attempt = 1; attempt <= 3; ++attempt) {
        h.clock.advanceSeconds(1.5 * attempt - 0.01);
        EXPECT_EQ(h.unansweredMints(), 0) << attempt;
        h.clock.advanceSeconds(0.01);
        ASSERT_EQ(h.unansweredMints(), 1) << attempt;
        // Minted but never ready: still counts toward the attempts.
        h.mint()->failWith(u"boom"_s);
        expected.push_back(attempt < 3 ? reconnecting(attempt + 1)
                                       : "fail " + L(u"lane_failed", L(u"them"), u"boom"_s).toStdString());
    }
    EXPECT_EQ(h.takeEvents(), expected);
    EXPECT_TRUE(h.translator->isRunning());
    h.clock.advanceSeconds(60);
    EXPECT_EQ(h.unansweredMints(), 0);
}

TEST(TranslatorLanes, AttemptsResetOnlyWhenASessionBecomesReady) {
    TranslatorHarness h;
    h.start(true, false);
    h.mint()->failWith(u"x"_s);
    h.clock.advanceSeconds(1.5);
    h.mint()->becomeReady();
    h.live(Direction::outbound)->failWith(u"y"_s);
    EXPECT_EQ(h.takeEvents(), (std::vector<std::string>{status(u"status_starting"), reconnecting(1),
                                                        status(u"status_live"), reconnecting(1)}));
    h.clock.advanceSeconds(1.5);
    h.failMint(u"mint down"_s);
    EXPECT_EQ(h.takeEvents(), std::vector<std::string>{reconnecting(2)});
}

TEST(TranslatorLanes, FailedReplacementDropsALiveSessionThatNeverWorked) {
    for (const bool liveReady : {false, true}) {
        TranslatorHarness h;
        h.start(false, true);
        auto* live = h.mint(120);
        if (liveReady)
            live->becomeReady();
        h.clock.advanceSeconds(60);
        h.mint()->failWith(u"pending down"_s);
        EXPECT_EQ(h.live(Direction::inbound) == live, liveReady);
        EXPECT_EQ(h.takeEvents().back(), reconnecting(1));
    }
}

TEST(TranslatorLanes, FailedLiveSessionPromotesItsReplacement) {
    TranslatorHarness h;
    h.start(false, true);
    auto* live = h.mint(120);
    live->becomeReady();
    h.clock.advanceSeconds(60);
    auto* pending = h.mint();
    pending->becomeReady();
    // Already swapped: the old one is closed; now a fresh pair where the live one fails first.
    pending->announceGoAway(5);
    auto* next = h.mint();
    h.takeEvents();
    h.live(Direction::inbound)->failWith(u"gone"_s);
    EXPECT_EQ(h.live(Direction::inbound), next);
    EXPECT_TRUE(h.takeEvents().empty());
    next->becomeReady();
    EXPECT_EQ(h.takeEvents(), std::vector<std::string>{status(u"status_live")});
}

TEST(TranslatorLanes, APromotedReplacementKeepsItsRenewal) {
    TranslatorHarness h;
    h.start(false, true);
    h.mint(120)->becomeReady();
    h.clock.advanceSeconds(60);
    auto* replacement = h.mint(600);
    h.live(Direction::inbound)->failWith(u"gone"_s);
    ASSERT_EQ(h.live(Direction::inbound), replacement);
    replacement->becomeReady();
    const std::size_t mints = h.minter.requests.size();
    // Renewed 90 s before its own expiry, as if it had been swapped in normally.
    h.clock.advanceSeconds(509.9);
    EXPECT_EQ(h.minter.requests.size(), mints);
    h.clock.advanceSeconds(0.1);
    EXPECT_EQ(h.minter.requests.size(), mints + 1);
}

TEST(TranslatorLanes, AMintThatRestoresTheLaneCancelsTheWaitingReconnect) {
    TranslatorHarness h;
    h.start(false, true);
    h.mint(120)->becomeReady();
    h.clock.advanceSeconds(60);
    ASSERT_EQ(h.unansweredMints(), 1); // the renewal is in flight when the live session fails
    h.live(Direction::inbound)->failWith(u"gone"_s);
    auto* restored = h.mint(600);
    EXPECT_EQ(h.live(Direction::inbound), restored);
    restored->becomeReady();
    h.clock.advanceSeconds(30);
    EXPECT_EQ(h.unansweredMints(), 0);
    EXPECT_EQ(h.minter.requests.size(), 2u);
    EXPECT_FALSE(h.translator->pendingSession(Direction::inbound));
}

TEST(TranslatorLanes, ALaneThatNeverServesIsNotChargedAndGivesUp) {
    TranslatorHarness h;
    h.start(true, true);
    h.mint()->becomeReady();
    // The inbound engine opens but never accepts the setup; its session fails at the readiness deadline.
    for (int attempt = 0; attempt <= 3; ++attempt) {
        if (attempt > 0)
            h.clock.advanceSeconds(1.5 * attempt);
        auto* stalled = h.mint();
        h.clock.advanceSeconds(15);
        stalled->failWith(u"The engine did not accept the setup within 15 seconds."_s);
    }
    h.clock.advanceSeconds(505 - h.clock.elapsed().count() / 1000.0);
    EXPECT_EQ(h.takeEvents().back(), "fail " + L(u"lane_failed", L(u"them"),
                                                 u"The engine did not accept the setup within 15 seconds."_s)
                                                   .toStdString());
    ASSERT_EQ(h.usage.beats.size(), 33u);
    for (const auto& beat : h.usage.beats) {
        ASSERT_EQ(beat.lanes.size(), 1);
        EXPECT_EQ(beat.lanes[0].direction, u"outbound"_s);
    }
}

TEST(TranslatorLanes, ALaneIsChargedForThePeriodsItServed) {
    TranslatorHarness h;
    h.start(false, true);
    auto* session = h.mint();
    h.clock.advanceSeconds(15); // connecting: the beat charges nothing, and the period is gone
    EXPECT_TRUE(h.usage.beats.empty());
    session->becomeReady();
    h.clock.advanceSeconds(15); // ready during this period
    h.live(Direction::inbound)->failWith(u"gone"_s);
    h.clock.advanceSeconds(15); // failed early in this one, after serving in it
    h.clock.advanceSeconds(15); // reconnecting, never ready
    ASSERT_EQ(h.usage.beats.size(), 2u);
    EXPECT_EQ(h.usage.beats[0].seconds, 15);
    EXPECT_EQ(h.usage.beats[1].seconds, 15);
}

TEST(TranslatorLanes, DroppingTheTranslatorDuringAnAudioCallbackDestroysItAtOnce) {
    for (const Direction direction : {Direction::outbound, Direction::inbound}) {
        TranslatorHarness h;
        h.start(direction == Direction::outbound, direction == Direction::inbound);
        auto* session = h.mint();
        session->becomeReady();
        const std::weak_ptr<Translator> weak = h.translator;
        bool destroyedAtOnce = false;
        // The owner lets go on another thread while this chunk is on its way: the destructor must run
        // there, not at the end of the audio callback (inside the capture lock, or on the thread stop()
        // joins).
        session->whileSending = [&] {
            h.translator.reset();
            destroyedAtOnce = weak.expired();
        };
        const auto deliver = direction == Direction::outbound ? h.microphone.onPcm : h.capture.onPcm;
        deliver(QByteArray(12, '\0'));
        EXPECT_TRUE(destroyedAtOnce) << Lane::rawValue(direction).toStdString();
        EXPECT_TRUE(weak.expired());
    }
}

TEST(TranslatorLanes, StopDuringAMintDiscardsTheLateRecord) {
    TranslatorHarness h;
    h.start(false, true);
    h.translator->stop();
    EXPECT_EQ(h.mint(), nullptr);
    h.start(false, true);
    EXPECT_EQ(h.unansweredMints(), 1);
    EXPECT_NE(h.mint(), nullptr);
}

// The sentence the user heard when pressing Stop is finished by the engine and still reaches the turns; the
// drain plays nothing and its engine time is charged with the rest.
TEST(TranslatorLanes, StopLetsTheServingSessionFinishTheSentenceIntoTheTurns) {
    TranslatorHarness h;
    h.start(true, true);
    auto* outbound = h.mint();
    auto* inbound = h.mint();
    inbound->becomeReady();
    h.clock.advanceSeconds(15);
    ASSERT_EQ(h.usage.beats.size(), 1u);
    h.translator->sessionDidTranscribeSource(inbound, u"a"_s, true);
    h.translator->sessionDidTranscribeTarget(inbound, u"b"_s, false);
    h.translator->sessionDidTranscribeSource(outbound, u"only source"_s, true);
    h.takeEvents();
    h.clock.advanceSeconds(2.5);
    h.translator->stop();
    EXPECT_EQ(h.takeEvents(), (std::vector<std::string>{status(u"status_stopped")}));
    // A session that never served has nothing to finish; the serving one ends the provider's way.
    EXPECT_TRUE(outbound->isClosed());
    EXPECT_TRUE(inbound->finishRequested);
    EXPECT_FALSE(h.live(Direction::inbound));
    EXPECT_TRUE(h.translator->isDraining());
    EXPECT_FALSE(h.capture.started);
    EXPECT_FALSE(h.capture.onPcm);
    EXPECT_FALSE(h.microphone.onPcm);

    const std::size_t played = h.monitor.played.size();
    h.translator->sessionDidProduceAudio(inbound, QByteArray(480, '\0'));
    h.translator->sessionDidTranscribeTarget(inbound, u" c"_s, false);
    EXPECT_EQ(h.monitor.played.size(), played);
    h.clock.advanceSeconds(1);
    EXPECT_EQ(h.usage.beats.size(), 1u);
    EXPECT_EQ(h.drains, 0);
    inbound->endFinish();
    EXPECT_EQ(h.takeEvents(), (std::vector<std::string>{"turn inbound a|b c", "finished inbound a|b c",
                                                        "turn inbound |", "turn outbound |"}));
    EXPECT_EQ(h.drains, 1);
    EXPECT_FALSE(h.translator->isDraining());
    ASSERT_EQ(h.usage.beats.size(), 2u);
    EXPECT_EQ(h.usage.beats[1].seconds, 3);
    ASSERT_EQ(h.usage.beats[1].lanes.size(), 1);
    EXPECT_EQ(h.usage.beats[1].lanes[0].direction, u"inbound"_s);
    EXPECT_EQ(h.clock.pendingCount(), 0);
}

// A new start does not wait for the last run's drain: what it said so far is its last turn.
TEST(TranslatorLanes, StartingAgainCutsTheDrainKeepingWhatItSaid) {
    TranslatorHarness h;
    h.start(false, true);
    auto* first = h.mint();
    first->becomeReady();
    h.translator->sessionDidTranscribeSource(first, u"a"_s, true);
    h.translator->sessionDidTranscribeTarget(first, u"b"_s, false);
    h.translator->stop();
    h.takeEvents();
    h.start(false, true);
    EXPECT_TRUE(first->isClosed());
    EXPECT_EQ(h.drains, 1);
    const std::vector<std::string> events = h.takeEvents();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), "finished inbound a|b");
    // A late word of the cut session goes nowhere.
    h.translator->sessionDidTranscribeTarget(first, u"late"_s, true);
    EXPECT_TRUE(h.takeEvents().empty());
    EXPECT_NE(h.mint(), nullptr);
}

} // namespace

// The captured program ended for a while, then played again as another process.
TEST(TranslatorLanes, APauseClosesEverySessionAndChargesNothingUntilResumed) {
    for (const bool outbound : {false, true}) {
        SCOPED_TRACE(outbound ? "two-way" : "listen only");
        TranslatorHarness h;
        h.start(outbound, true);
        std::vector<TranslatorHarness::FakeSession*> first;
        for (int lane = 0; lane < (outbound ? 2 : 1); ++lane) {
            first.push_back(h.mint());
            first.back()->becomeReady();
        }
        h.clock.advanceSeconds(10.5);
        h.translator->pause();
        for (auto* session : first)
            EXPECT_TRUE(session->finishRequested);
        // What was served until the sessions have finished is charged then; the fraction stays uncharged.
        EXPECT_TRUE(h.usage.beats.empty());
        for (auto* session : first)
            session->endFinish();
        ASSERT_EQ(h.usage.beats.size(), 1u);
        EXPECT_EQ(h.usage.beats[0].seconds, 10);
        EXPECT_FALSE(h.capture.started);
        EXPECT_TRUE(h.translator->isRunning());
        EXPECT_TRUE(h.translator->isPaused());

        h.clock.advanceSeconds(45);
        EXPECT_EQ(h.usage.beats.size(), 1u);
        EXPECT_EQ(h.unansweredMints(), 0);

        h.translator->resume(u"pid:4242"_s);
        for (int lane = 0; lane < (outbound ? 2 : 1); ++lane)
            h.mint()->becomeReady();
        EXPECT_TRUE(h.capture.started);
        EXPECT_EQ(h.capture.startedTarget, u"pid:4242"_s);
        h.clock.advanceSeconds(15);
        ASSERT_EQ(h.usage.beats.size(), 2u);
        EXPECT_EQ(h.usage.beats[1].seconds, 15);
        EXPECT_EQ(h.usage.beats[1].sessionRef, h.usage.beats[0].sessionRef);
        EXPECT_EQ(h.usage.beats[1].lanes.size(), outbound ? 2 : 1);
    }
}

TEST(TranslatorLanes, AMintAnsweredDuringAPauseOpensNothing) {
    TranslatorHarness h;
    h.start(false, true);
    h.translator->pause();
    EXPECT_EQ(h.mint(), nullptr);
    EXPECT_EQ(h.live(Direction::inbound), nullptr);
    h.translator->stop();
    EXPECT_FALSE(h.translator->isPaused());
    EXPECT_TRUE(h.usage.beats.empty());
}

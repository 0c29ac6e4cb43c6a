#include "translation/Translator.h"

#include "support/Localization.h"
#include "support/Log.h"
#include "translation/TranslatorDelegate.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Heartbeat lanes go in raw-value order.
constexpr std::array kChargeOrder{Translator::Direction::inbound, Translator::Direction::outbound};

std::chrono::milliseconds toMilliseconds(double seconds) {
    return std::chrono::milliseconds(std::llround(seconds * 1000.0));
}

} // namespace

Translator::Translator(Parts parts, double heartbeatInterval, double reconnectDelay)
    : m_parts(std::move(parts))
    , m_heartbeatInterval(heartbeatInterval)
    , m_reconnectDelay(reconnectDelay) {
    if (!m_parts.makeSession) {
        m_parts.makeSession = [](const QString& direction, const MintedSession& minted) {
            return std::make_shared<TranslationSession>(direction, minted);
        };
    }
}

Translator::~Translator() {
    m_delegate = nullptr;
    stop();
    cutDrain();
}

std::shared_ptr<TranslationSession> Translator::liveSession(Direction direction) const {
    return lane(direction).live();
}

std::shared_ptr<TranslationSession> Translator::pendingSession(Direction direction) const {
    return lane(direction).pending();
}

Lane* Translator::liveLaneOf(const TranslationSession* session) {
    for (Lane& lane : m_lanes) {
        if (lane.isLive(session))
            return &lane;
    }
    return nullptr;
}

Lane* Translator::pendingLaneOf(const TranslationSession* session) {
    for (Lane& lane : m_lanes) {
        if (lane.isPending(session))
            return &lane;
    }
    return nullptr;
}

Lane* Translator::hearingLaneOf(const TranslationSession* session) {
    for (Lane& lane : m_lanes) {
        if (lane.hearsFrom(session))
            return &lane;
    }
    return nullptr;
}

void Translator::reportStatus(const QString& status) {
    if (m_delegate)
        m_delegate->translatorDidUpdateStatus(this, status);
}

void Translator::start(const Setup& setup) {
    // Sessions and deferred work reach the translator through weak references only.
    Q_ASSERT_X(!weak_from_this().expired(), "Translator::start",
               "the translator must be owned by a std::shared_ptr");
    if (m_running)
        return;
    cutDrain();
    m_running = true;
    m_paused = false;
    m_runId = QUuid::createUuid();
    const QUuid run = m_runId;
    m_setup = setup;
    lane(Direction::outbound).setActive(setup.outbound);
    lane(Direction::inbound).setActive(setup.inbound);
    for (Lane& lane : m_lanes)
        lane.startRun();
    Log::write(u"translator_starting", {{u"outbound"_s, setup.outbound},
                                        {u"inbound"_s, setup.inbound},
                                        {u"engine"_s, setup.engine},
                                        {u"mine"_s, setup.languages.mine},
                                        {u"theirs"_s, setup.languages.theirs}});
    m_sessionRef = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    reportStatus(L(u"status_starting"));
    const std::weak_ptr<Translator> weak = weak_from_this();
    Scheduler::instance().schedule(std::chrono::milliseconds(0), [weak, run] {
        if (const auto self = weak.lock())
            self->startLanes(run);
    });
}

// The outbound lane comes up completely (mint, then the microphone at its rate) before the inbound lane is
// minted and capture starts; charging starts once the mints have returned.
void Translator::startLanes(const QUuid& run) {
    const std::weak_ptr<Translator> weak = weak_from_this();
    const bool inbound = lane(Direction::inbound).isActive();
    auto startInbound = [weak, run, inbound] {
        const auto self = weak.lock();
        if (!self || !self->isCurrent(run))
            return;
        auto startCharging = [weak, run](const std::optional<QString>& failure) {
            const auto self = weak.lock();
            if (!self)
                return;
            if (failure)
                self->failStart(run, *failure);
            else if (self->isCurrent(run))
                self->startHeartbeat();
        };
        if (!inbound) {
            startCharging(std::nullopt);
            return;
        }
        // Capture and playback start at the rates the inbound engine was minted with.
        self->connectLane(
            Direction::inbound, [weak, run, startCharging](const std::optional<QString>& failure) {
                const auto self = weak.lock();
                if (!self || failure || !self->isCurrent(run) || !self->liveSession(Direction::inbound)) {
                    startCharging(failure);
                    return;
                }
                if (const std::optional<QString> captureFailure = self->attachCapture()) {
                    self->failStart(run, *captureFailure);
                    return;
                }
                startCharging(std::nullopt);
            });
    };
    if (!isCurrent(run))
        return;
    if (!lane(Direction::outbound).isActive()) {
        startInbound();
        return;
    }
    // The microphone starts at the rate the outbound engine was minted with.
    connectLane(Direction::outbound, [weak, run, startInbound](const std::optional<QString>& failure) {
        const auto self = weak.lock();
        if (!self)
            return;
        if (failure) {
            self->failStart(run, *failure);
            return;
        }
        if (self->isCurrent(run) && !self->m_outboundRunning && self->liveSession(Direction::outbound)) {
            if (const std::optional<QString> microphoneFailure = self->attachMicrophone()) {
                self->failStart(run, *microphoneFailure);
                return;
            }
        }
        startInbound();
    });
}

void Translator::failStart(const QUuid& run, const QString& reason) {
    if (!isCurrent(run))
        return;
    stop();
    Log::write(u"translator_start_failed", {{u"reason"_s, reason}});
    if (m_delegate)
        m_delegate->translatorDidFail(this, reason);
}

void Translator::connectLane(Direction direction, Done done) {
    Lane& current = lane(direction);
    if (!m_running || m_setup.token.isEmpty() || !current.isActive() || current.isConnecting()) {
        done(std::nullopt);
        return;
    }
    const QUuid run = m_runId;
    current.setConnecting(true);
    const bool outbound = direction == Direction::outbound;
    const Languages& languages = m_setup.languages;
    const SessionMinter::Request request{
        .token = m_setup.token,
        .engine = m_setup.engine,
        .sourceLanguage = outbound ? languages.mine : languages.theirs,
        .targetLanguage = outbound ? languages.theirs : languages.mine,
        .direction = current.name(),
    };
    const std::weak_ptr<Translator> weak = weak_from_this();
    m_parts.minter.createSession(request, [weak, run, direction,
                                           done](const SessionMinter::Outcome& outcome) {
        const auto self = weak.lock();
        if (!self)
            return;
        Lane& lane = self->lane(direction);
        if (!outcome.minted) {
            if (self->m_runId == run)
                lane.setConnecting(false);
            done(outcome.failure);
            return;
        }
        const MintedSession& minted = *outcome.minted;
        if (self->isCurrent(run) && lane.isActive()) {
            auto session = self->m_parts.makeSession(lane.name(), minted);
            session->setDelegate(weak);
            if (lane.live()) {
                lane.setPending(session, minted);
                // The session it replaces speaks its last words first.
                session->holdOutput();
            } else {
                lane.setLive(session);
                lane.adopt(minted);
                // This mint restored the lane (a renewal that outlived the failed session): a reconnect
                // still waiting would only replace it.
                lane.cancelRetry();
            }
            session->connect();
            self->scheduleRenewal(direction, minted.expiresAt);
            const double left = minted.expiresAt.isValid()
                                    ? double(Scheduler::instance().now().msecsTo(minted.expiresAt)) / 1000.0
                                    : 0.0;
            Log::write(u"lane_connected", {{u"direction"_s, lane.name()},
                                           {u"engine"_s, minted.engine},
                                           {u"expires_in_s"_s, qint64(std::clamp(left, 0.0, 86400.0))}});
        }
        if (self->m_runId == run)
            lane.setConnecting(false);
        done(std::nullopt);
    });
}

void Translator::scheduleRenewal(Direction direction, const QDateTime& expiresAt) {
    const QUuid run = m_runId;
    const std::weak_ptr<Translator> weak = weak_from_this();
    lane(direction).setRenewal(
        Scheduler::instance().schedule(toMilliseconds(Lane::renewalDelay(expiresAt)), [weak, run, direction] {
            const auto self = weak.lock();
            if (!self || !self->isCurrent(run) || !self->lane(direction).isActive())
                return;
            self->lane(direction).renewalRan();
            Log::write(u"lane_renewing", {{u"direction"_s, Lane::rawValue(direction)}});
            self->connectLane(direction, [weak, run, direction](const std::optional<QString>& failure) {
                const auto self = weak.lock();
                if (!self || !failure)
                    return;
                Log::write(u"lane_renew_failed",
                           {{u"direction"_s, Lane::rawValue(direction)}, {u"reason"_s, *failure}});
                if (self->m_runId == run)
                    self->handleLaneLoss(direction, *failure);
            });
        }));
}

void Translator::sessionWillGoAway(TranslationSession* session, std::optional<double> secondsLeft) {
    Lane* current = liveLaneOf(session);
    if (!current || current->pending())
        return;
    Log::write(u"lane_renewing_on_goaway",
               {{u"direction"_s, current->name()}, {u"time_left_s"_s, secondsLeft.value_or(-1)}});
    current->cancelRenewal();
    const std::weak_ptr<Translator> weak = weak_from_this();
    const Direction d = current->direction();
    connectLane(d, [weak, d](const std::optional<QString>& failure) {
        if (const auto self = weak.lock(); self && failure)
            self->handleLaneLoss(d, *failure);
    });
}

void Translator::sessionDidBecomeReady(TranslationSession* session) {
    if (Lane* replaced = pendingLaneOf(session)) {
        const std::shared_ptr<TranslationSession> old = replaced->live();
        const std::shared_ptr<TranslationSession> next = replaced->takePending();
        // Audio goes to the new session from now on; the old one translates what it already heard, and
        // the new one's output waits until the old one has finished.
        replaced->setLive(next);
        replaced->served();
        Log::write(u"lane_swapped", {{u"direction"_s, replaced->name()}});
        reportStatus(L(u"status_live"));
        if (!old) {
            next->releaseOutput();
            return;
        }
        if (const auto earlier = replaced->exchangeDraining(old))
            earlier->close();
        const std::weak_ptr<Translator> weak = weak_from_this();
        const Direction d = replaced->direction();
        // The session keeps this until it has finished: weak, so that it does not keep itself alive.
        const std::weak_ptr<TranslationSession> finishing = old, following = next;
        old->finish([weak, d, finishing, following] {
            const auto ended = finishing.lock();
            if (const auto self = weak.lock(); self && ended && self->lane(d).draining() == ended) {
                self->lane(d).exchangeDraining(nullptr);
                // The old session's text is finished before the new one's starts.
                self->finishOpenTurn(self->lane(d));
            }
            if (const auto released = following.lock())
                released->releaseOutput();
            if (const auto self = weak.lock())
                self->settleDrain();
        });
        return;
    }
    if (Lane* current = liveLaneOf(session))
        becomeLive(*current);
}

void Translator::becomeLive(Lane& lane) {
    lane.served();
    reportStatus(L(u"status_live"));
}

void Translator::sessionDidFail(TranslationSession* session, const QString& reason) {
    if (Lane* replaced = pendingLaneOf(session)) {
        replaced->dropPending();
        Log::write(u"pending_lane_failed", {{u"direction"_s, replaced->name()}, {u"reason"_s, reason}});
        // A live session that never became ready was itself a fresh connection that never worked.
        if (const auto live = replaced->live(); live && !live->isReady()) {
            live->close();
            replaced->setLive(nullptr);
        }
        handleLaneLoss(replaced->direction(), reason);
        return;
    }
    Lane* current = liveLaneOf(session);
    if (!current)
        return;
    Log::write(u"session_failed", {{u"direction"_s, current->name()}, {u"reason"_s, reason}});
    finishOpenTurn(*current);
    current->setLive(nullptr);
    // The scheduled renewal belongs to the pending replacement, scheduled when it was minted; it goes on
    // serving the promoted session.
    if (current->pending()) {
        const std::shared_ptr<TranslationSession> promoted = current->takePending();
        current->setLive(promoted);
        promoted->releaseOutput();
        if (promoted->isReady())
            becomeLive(*current);
        return;
    }
    current->cancelRenewal();
    handleLaneLoss(current->direction(), reason);
}

void Translator::handleLaneLoss(Direction direction, const QString& reason) {
    Lane& current = lane(direction);
    if (!m_running || !current.isActive())
        return;
    const std::optional<int> attempt = current.nextReconnect();
    if (!attempt) {
        Log::write(u"lane_gave_up", {{u"direction"_s, current.name()}, {u"reason"_s, reason}});
        if (m_delegate) {
            const QString side = L(direction == Direction::inbound ? u"them" : u"me");
            m_delegate->translatorDidFail(this, L(u"lane_failed", side, reason));
        }
        return;
    }
    current.countReconnect(*attempt);
    const double delay = *attempt * m_reconnectDelay;
    Log::write(u"lane_reconnecting",
               {{u"direction"_s, current.name()}, {u"attempt"_s, *attempt}, {u"in_s"_s, delay}});
    reportStatus(L(u"status_reconnecting", *attempt));
    const QUuid run = m_runId;
    const std::weak_ptr<Translator> weak = weak_from_this();
    current.setRetry(Scheduler::instance().schedule(toMilliseconds(delay), [weak, run, direction] {
        const auto self = weak.lock();
        if (!self || !self->isCurrent(run) || !self->lane(direction).isActive())
            return;
        self->lane(direction).retryRan();
        self->connectLane(direction, [weak, run, direction](const std::optional<QString>& failure) {
            if (const auto self = weak.lock(); self && failure && self->m_runId == run)
                self->handleLaneLoss(direction, *failure);
        });
    }));
}

void Translator::stop() {
    if (!m_running)
        return;
    // What the run served is charged when its sessions have finished.
    m_restDue = m_restDue || m_heartbeatTimer.has_value();
    m_paused = false;
    closeSessions();
    m_running = false;
    if (m_outboundRunning) {
        m_parts.microphone.stop();
        m_outboundRunning = false;
    }
    m_parts.capture.setOnPcm({});
    m_parts.capture.stop();
    // A user who pressed Stop expects silence: the drain's audio is not played.
    m_parts.headphones.stop();
    m_parts.meeting.stop();
    const bool draining = m_drainPending;
    if (!draining)
        endDrain();
    Log::write(u"translator_stopped", {{u"draining"_s, draining}});
    reportStatus(L(u"status_stopped"));
}

void Translator::settleDrain() {
    if (!m_drainPending)
        return;
    for (const Lane& lane : m_lanes) {
        if (lane.isFinishing())
            return;
    }
    endDrain();
}

void Translator::cutDrain() {
    if (!m_drainPending)
        return;
    Log::write(u"translator_drain_cut");
    for (Lane& lane : m_lanes)
        lane.cutFinishing();
    endDrain();
}

void Translator::endDrain() {
    finishOpenTurn(lane(Direction::inbound));
    finishOpenTurn(lane(Direction::outbound));
    // The rest goes in one beat, the drain's engine time included.
    if (std::exchange(m_restDue, false))
        charge(!m_running);
    m_drainPending = false;
    for (Lane& lane : m_lanes) {
        lane.forgetServed();
        if (!m_running) {
            lane.setActive(false);
            lane.clearTurn();
        }
    }
    Log::write(u"translator_drained");
    if (m_delegate)
        m_delegate->translatorDidEndDrain(this);
}

void Translator::closeSessions() {
    // Work in flight (mints, retries, renewals) belongs to the lanes being closed.
    m_runId = QUuid::createUuid();
    if (m_heartbeatTimer)
        Scheduler::instance().cancel(*m_heartbeatTimer);
    m_heartbeatTimer.reset();
    for (Lane& lane : m_lanes)
        lane.cancelWork();
    // A serving session is ended the provider's way (bounded by its finish timeout): the engine is told the
    // stream ended instead of having the socket cut, and what it still says finishes the open turn. A
    // session swapped out before is already finishing and stays where it is.
    const std::weak_ptr<Translator> weak = weak_from_this();
    for (Lane& lane : m_lanes) {
        const auto session = lane.takeLive();
        if (session && !session->isReady()) {
            session->close();
        } else if (session) {
            if (const auto earlier = lane.exchangeStopping(session))
                earlier->close();
            const Direction d = lane.direction();
            session->finish([weak, d, ended = session.get()] {
                const auto self = weak.lock();
                if (!self || self->lane(d).stopping().get() != ended)
                    return;
                self->lane(d).exchangeStopping(nullptr);
                self->settleDrain();
            });
        }
        m_drainPending = m_drainPending || lane.isFinishing();
    }
}

void Translator::pause() {
    if (!m_running || m_paused)
        return;
    m_restDue = m_heartbeatTimer.has_value();
    m_paused = true;
    closeSessions();
    // The microphone stays open (its audio finds no session); the capture is of a program that ended.
    m_parts.capture.setOnPcm({});
    m_parts.capture.stop();
    Log::write(u"translator_paused", {{u"draining"_s, m_drainPending}});
    if (m_drainPending)
        return;
    // Nothing drains: charged and finished now.
    endDrain();
}

void Translator::resume(const QString& captureTarget) {
    if (!m_running || !m_paused)
        return;
    cutDrain();
    m_paused = false;
    m_setup.captureTarget = captureTarget;
    m_runId = QUuid::createUuid();
    Log::write(u"translator_resumed", {{u"target"_s, captureTarget}});
    reportStatus(L(u"status_starting"));
    startLanes(m_runId);
}

std::optional<QString> Translator::attachMicrophone() {
    const Lane& outbound = lane(Direction::outbound);
    const MintedSession& minted = outbound.live()->minted();
    if (std::optional<QString> failure = m_parts.meeting.start(minted.outputSampleRate))
        return failure;
    if (std::optional<QString> failure = m_parts.microphone.start(
            minted.inputSampleRate, [live = outbound.liveCell()](const QByteArray& pcm) {
                if (pcm.isEmpty())
                    return;
                if (const auto session = live->load())
                    session->send(pcm);
            }))
        return failure;
    m_outboundRunning = true;
    Log::write(u"microphone_attached");
    return std::nullopt;
}

// A renewal mints the same engine again, so the rates of the first mint hold for the whole run.
std::optional<QString> Translator::attachCapture() {
    const Lane& inbound = lane(Direction::inbound);
    const MintedSession& minted = inbound.live()->minted();
    if (std::optional<QString> failure = m_parts.headphones.start(minted.outputSampleRate))
        return failure;
    m_parts.capture.setOnPcm([live = inbound.liveCell()](const QByteArray& pcm) {
        if (const auto session = live->load())
            session->send(pcm);
    });
    if (std::optional<QString> failure = m_parts.capture.start(m_setup.captureTarget, minted.inputSampleRate))
        return failure;
    Log::write(u"capture_attached", {{u"target"_s, m_setup.captureTarget}});
    return std::nullopt;
}

void Translator::sessionDidProduceAudio(TranslationSession* session, const QByteArray& pcm) {
    if (lane(Direction::outbound).playsOutput(session))
        m_parts.meeting.enqueue(pcm);
    else if (lane(Direction::inbound).playsOutput(session))
        m_parts.headphones.enqueue(pcm);
}

void Translator::sessionWasInterrupted(TranslationSession* session) {
    // What the headphones or the meeting still have queued belongs to the answer the engine cut short.
    if (lane(Direction::inbound).isLive(session))
        m_parts.headphones.dropQueued();
    else if (lane(Direction::outbound).isLive(session))
        m_parts.meeting.dropQueued();
}

void Translator::sessionDidTranscribeSource(TranslationSession* session, const QString& text, bool isFinal) {
    if (Lane* hearing = hearingLaneOf(session)) {
        hearing->hearSource(text, isFinal);
        emitTurn(*hearing);
    }
}

void Translator::sessionDidUpdateTargetSnapshot(TranslationSession* session, const QString& text) {
    if (Lane* hearing = hearingLaneOf(session)) {
        hearing->hearTargetSnapshot(text);
        emitTurn(*hearing);
    }
}

void Translator::sessionDidDetect(TranslationSession* session, const QString& language,
                                  const QString& speaker) {
    if (Lane* hearing = hearingLaneOf(session))
        hearing->hearDetection(language, speaker);
}

void Translator::sessionDidTranscribeTarget(TranslationSession* session, const QString& text, bool isFinal) {
    Lane* hearing = hearingLaneOf(session);
    if (!hearing)
        return;
    const std::optional<Lane::Turn> finished = hearing->hearTarget(text, isFinal);
    // The display shows the whole turn before it is finished.
    if (finished) {
        if (m_delegate)
            m_delegate->translatorDidUpdateTurn(this, hearing->direction(), finished->source,
                                                finished->target);
        if (m_delegate)
            m_delegate->translatorDidFinishTurn(this, hearing->direction(), finished->source,
                                                finished->target, finished->attribution);
        return;
    }
    emitTurn(*hearing);
}

void Translator::emitTurn(const Lane& lane) {
    if (m_delegate)
        m_delegate->translatorDidUpdateTurn(this, lane.direction(), lane.source(), lane.target());
}

void Translator::finishOpenTurn(Lane& lane) {
    const std::optional<Lane::Turn> turn = lane.takeOpenTurn();
    if (!turn)
        return;
    // A turn with source text but no translation is discarded.
    if (!turn->target.isEmpty() && m_delegate)
        m_delegate->translatorDidFinishTurn(this, lane.direction(), turn->source, turn->target,
                                            turn->attribution);
    emitTurn(lane);
}

void Translator::startHeartbeat() {
    if (m_heartbeatTimer)
        Scheduler::instance().cancel(*m_heartbeatTimer);
    m_lastBeat = Scheduler::instance().monotonicSeconds();
    const std::weak_ptr<Translator> weak = weak_from_this();
    m_heartbeatTimer = Scheduler::instance().scheduleRepeating(toMilliseconds(m_heartbeatInterval), [weak] {
        if (const auto self = weak.lock())
            self->sendHeartbeat(false);
    });
}

void Translator::sendHeartbeat(bool final) {
    if (m_running)
        charge(final);
}

void Translator::charge(bool final) {
    if (m_setup.token.isEmpty())
        return;
    const double elapsed = Scheduler::instance().monotonicSeconds() - m_lastBeat;
    const qint64 seconds = elapsed >= 1 ? qint64(std::floor(elapsed)) : 0;
    if (seconds < 1)
        return;
    // The fraction stays uncharged and carries into the next beat.
    m_lastBeat += double(seconds);
    QList<UsageReporter::Lane> lanes;
    // A lane is charged for a period in which a ready session served it; a lane still connecting,
    // waiting to reconnect or given up costs the user nothing.
    for (Direction d : kChargeOrder) {
        if (lane(d).takeCharge())
            lanes.append(lane(d).usage(m_setup.engine));
    }
    if (lanes.isEmpty())
        return;
    const std::weak_ptr<Translator> weak = weak_from_this();
    // The start's reference, not the run: a pause renews the run, and the answer to the beat it sent
    // still counts.
    const QString sessionRef = m_sessionRef;
    m_parts.usage.enqueue(
        m_setup.token, m_sessionRef, seconds, lanes,
        [weak, sessionRef, final](const UsageReporter::Outcome& outcome) {
            const auto self = weak.lock();
            if (!self || !self->m_running || self->m_sessionRef != sessionRef)
                return;
            if (outcome.charge) {
                if (self->m_delegate)
                    self->m_delegate->translatorDidCharge(self.get(), outcome.charge->vpCharged,
                                                          outcome.charge->velkPoints);
            } else if ((outcome.errorCode == u"points_not_enough" ||
                        outcome.errorCode == u"usage_limit_reached") &&
                       !final) {
                const bool limit = outcome.errorCode == u"usage_limit_reached";
                Log::write(limit ? u"usage_limit_reached" : u"voice_points_exhausted");
                self->stop();
                if (self->m_delegate)
                    self->m_delegate->translatorRanOut(self.get(),
                                                       L(limit ? u"err_usage_limit_reached" : u"out_of_vp"));
            } else if (outcome.errorCode == u"login_expired") {
                self->stop();
                if (self->m_delegate)
                    self->m_delegate->translatorDidFail(self.get(), L(u"err_login_expired"));
            }
        });
}

#include "translation/Translator.h"

#include "support/Localization.h"
#include "support/Log.h"
#include "translation/TranslatorDelegate.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr std::array kDirections{Translator::Direction::outbound, Translator::Direction::inbound};
// Heartbeat lanes go in raw-value order.
constexpr std::array kChargeOrder{Translator::Direction::inbound, Translator::Direction::outbound};

std::chrono::milliseconds toMilliseconds(double seconds) {
    return std::chrono::milliseconds(std::llround(seconds * 1000.0));
}

} // namespace

QString Translator::rawValue(Direction direction) {
    return direction == Direction::outbound ? u"outbound"_s : u"inbound"_s;
}

std::optional<Translator::Direction> Translator::directionNamed(QStringView raw) {
    if (raw == u"outbound")
        return Direction::outbound;
    if (raw == u"inbound")
        return Direction::inbound;
    return std::nullopt;
}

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
    return (*m_live)[index(direction)].load();
}

std::shared_ptr<TranslationSession> Translator::pendingSession(Direction direction) const {
    return m_pending[index(direction)];
}

void Translator::setLive(Direction direction, std::shared_ptr<TranslationSession> session) {
    (*m_live)[index(direction)].store(std::move(session));
}

std::optional<Translator::Direction> Translator::directionOf(const TranslationSession* session) const {
    for (Direction d : kDirections) {
        if (session && liveSession(d).get() == session)
            return d;
    }
    return std::nullopt;
}

std::optional<Translator::Direction> Translator::outputDirectionOf(const TranslationSession* session) const {
    for (Direction d : kDirections) {
        if (session &&
            ((*m_draining)[index(d)].load().get() == session || m_stopping[index(d)].get() == session))
            return d;
    }
    return directionOf(session);
}

std::optional<Translator::Direction> Translator::pendingDirectionOf(const TranslationSession* session) const {
    for (Direction d : kDirections) {
        if (session && m_pending[index(d)].get() == session)
            return d;
    }
    return std::nullopt;
}

void Translator::reportStatus(const QString& status) {
    if (m_delegate)
        m_delegate->translatorDidUpdateStatus(this, status);
}

void Translator::cancel(std::optional<Scheduler::TaskId>& task) {
    if (task)
        Scheduler::instance().cancel(*task);
    task.reset();
}

void Translator::start(const QString& token, bool outbound, bool inbound, const QString& captureTarget) {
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
    m_token = token;
    m_captureTarget = captureTarget;
    m_active = {outbound, inbound};
    m_reconnects = {};
    m_served = {};
    Log::write(u"translator_starting", {{u"outbound"_s, outbound},
                                        {u"inbound"_s, inbound},
                                        {u"engine"_s, engine},
                                        {u"mine"_s, languages.mine},
                                        {u"theirs"_s, languages.theirs}});
    m_sessionRef = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    m_laneRefs = {};
    m_laneEngines = {};
    reportStatus(L(u"status_starting"));
    const std::weak_ptr<Translator> weak = weak_from_this();
    Scheduler::instance().schedule(std::chrono::milliseconds(0), [weak, run, outbound, inbound] {
        if (const auto self = weak.lock())
            self->startLanes(run, outbound, inbound);
    });
}

// The outbound lane comes up completely (mint, then the microphone at its rate) before the inbound lane is
// minted and capture starts; charging starts once the mints have returned.
void Translator::startLanes(const QUuid& run, bool outbound, bool inbound) {
    const std::weak_ptr<Translator> weak = weak_from_this();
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
    if (!outbound) {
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
    const std::size_t i = index(direction);
    if (!m_running || m_token.isEmpty() || !isActive(direction) || m_connecting[i]) {
        done(std::nullopt);
        return;
    }
    const QUuid run = m_runId;
    m_connecting[i] = true;
    const bool outbound = direction == Direction::outbound;
    const SessionMinter::Request request{
        .token = m_token,
        .engine = engine,
        .sourceLanguage = outbound ? languages.mine : languages.theirs,
        .targetLanguage = outbound ? languages.theirs : languages.mine,
        .direction = rawValue(direction),
    };
    const std::weak_ptr<Translator> weak = weak_from_this();
    m_parts.minter.createSession(request, [weak, run, direction,
                                           done](const SessionMinter::Outcome& outcome) {
        const auto self = weak.lock();
        if (!self)
            return;
        const std::size_t i = index(direction);
        if (!outcome.minted) {
            if (self->m_runId == run)
                self->m_connecting[i] = false;
            done(outcome.failure);
            return;
        }
        const MintedSession& minted = *outcome.minted;
        if (self->isCurrent(run) && self->isActive(direction)) {
            auto session = self->m_parts.makeSession(rawValue(direction), minted);
            session->setDelegate(weak);
            if (self->liveSession(direction)) {
                if (self->m_pending[i])
                    self->m_pending[i]->close();
                self->m_pending[i] = session;
                self->m_pendingMints[i] = minted;
                // The session it replaces speaks its last words first.
                session->holdOutput();
            } else {
                self->setLive(direction, session);
                self->adoptMint(direction, minted);
                // This mint restored the lane (a renewal that outlived the failed session): a reconnect
                // still waiting would only replace it.
                self->cancel(self->m_retryWork[i]);
            }
            session->connect();
            self->scheduleRenewal(direction, minted.expiresAt);
            const double left = minted.expiresAt.isValid()
                                    ? double(Scheduler::instance().now().msecsTo(minted.expiresAt)) / 1000.0
                                    : 0.0;
            Log::write(u"lane_connected", {{u"direction"_s, rawValue(direction)},
                                           {u"engine"_s, minted.engine},
                                           {u"expires_in_s"_s, qint64(std::clamp(left, 0.0, 86400.0))}});
        }
        if (self->m_runId == run)
            self->m_connecting[i] = false;
        done(std::nullopt);
    });
}

void Translator::adoptMint(Direction direction, const MintedSession& minted) {
    m_laneRefs[index(direction)] = minted.laneRef;
    m_laneEngines[index(direction)] = minted.engine;
}

void Translator::scheduleRenewal(Direction direction, const QDateTime& expiresAt) {
    std::optional<Scheduler::TaskId>& renewal = m_renewals[index(direction)];
    cancel(renewal);
    const double left = expiresAt.isValid() ? double(Scheduler::instance().now().msecsTo(expiresAt)) / 1000.0
                                            : std::numeric_limits<double>::quiet_NaN();
    const double delay = std::isfinite(left) && left > 90 ? std::max(left - 90, 60.0) : 510.0;
    const QUuid run = m_runId;
    const std::weak_ptr<Translator> weak = weak_from_this();
    renewal = Scheduler::instance().schedule(toMilliseconds(delay), [weak, run, direction] {
        const auto self = weak.lock();
        if (!self || !self->isCurrent(run) || !self->isActive(direction))
            return;
        self->m_renewals[index(direction)].reset();
        Log::write(u"lane_renewing", {{u"direction"_s, rawValue(direction)}});
        self->connectLane(direction, [weak, run, direction](const std::optional<QString>& failure) {
            const auto self = weak.lock();
            if (!self || !failure)
                return;
            Log::write(u"lane_renew_failed",
                       {{u"direction"_s, rawValue(direction)}, {u"reason"_s, *failure}});
            if (self->m_runId == run)
                self->handleLaneLoss(direction, *failure);
        });
    });
}

void Translator::sessionWillGoAway(TranslationSession* session, std::optional<double> secondsLeft) {
    const std::optional<Direction> direction = directionOf(session);
    if (!direction || m_pending[index(*direction)])
        return;
    Log::write(u"lane_renewing_on_goaway",
               {{u"direction"_s, rawValue(*direction)}, {u"time_left_s"_s, secondsLeft.value_or(-1)}});
    cancel(m_renewals[index(*direction)]);
    const std::weak_ptr<Translator> weak = weak_from_this();
    const Direction d = *direction;
    connectLane(d, [weak, d](const std::optional<QString>& failure) {
        if (const auto self = weak.lock(); self && failure)
            self->handleLaneLoss(d, *failure);
    });
}

void Translator::sessionDidBecomeReady(TranslationSession* session) {
    if (const std::optional<Direction> direction = pendingDirectionOf(session)) {
        const std::size_t i = index(*direction);
        const std::shared_ptr<TranslationSession> old = liveSession(*direction);
        const std::shared_ptr<TranslationSession> next = std::exchange(m_pending[i], nullptr);
        // Audio goes to the new session from now on; the old one translates what it already heard, and
        // the new one's output waits until the old one has finished.
        setLive(*direction, next);
        if (const std::optional<MintedSession> minted = std::exchange(m_pendingMints[i], std::nullopt))
            adoptMint(*direction, *minted);
        m_reconnects[i] = 0;
        m_served[i] = true;
        Log::write(u"lane_swapped", {{u"direction"_s, rawValue(*direction)}});
        reportStatus(L(u"status_live"));
        if (!old) {
            next->releaseOutput();
            return;
        }
        if (const auto earlier = (*m_draining)[i].exchange(old))
            earlier->close();
        const std::weak_ptr<Translator> weak = weak_from_this();
        const Direction d = *direction;
        // The session keeps this until it has finished: weak, so that it does not keep itself alive.
        const std::weak_ptr<TranslationSession> finishing = old, following = next;
        old->finish([weak, d, finishing, following] {
            const auto ended = finishing.lock();
            if (const auto self = weak.lock();
                self && ended && (*self->m_draining)[index(d)].load() == ended) {
                (*self->m_draining)[index(d)].store(nullptr);
                // The old session's text is finished before the new one's starts.
                self->finishOpenTurn(d);
            }
            if (const auto released = following.lock())
                released->releaseOutput();
            if (const auto self = weak.lock())
                self->settleDrain();
        });
        return;
    }
    if (const std::optional<Direction> direction = directionOf(session))
        becomeLive(*direction);
}

void Translator::becomeLive(Direction direction) {
    m_reconnects[index(direction)] = 0;
    m_served[index(direction)] = true;
    reportStatus(L(u"status_live"));
}

void Translator::sessionDidFail(TranslationSession* session, const QString& reason) {
    if (const std::optional<Direction> direction = pendingDirectionOf(session)) {
        const std::size_t i = index(*direction);
        m_pending[i].reset();
        m_pendingMints[i].reset();
        Log::write(u"pending_lane_failed", {{u"direction"_s, rawValue(*direction)}, {u"reason"_s, reason}});
        // A live session that never became ready was itself a fresh connection that never worked.
        if (const auto live = liveSession(*direction); live && !live->isReady()) {
            live->close();
            setLive(*direction, nullptr);
        }
        handleLaneLoss(*direction, reason);
        return;
    }
    const std::optional<Direction> direction = directionOf(session);
    if (!direction)
        return;
    const std::size_t i = index(*direction);
    Log::write(u"session_failed", {{u"direction"_s, rawValue(*direction)}, {u"reason"_s, reason}});
    finishOpenTurn(*direction);
    setLive(*direction, nullptr);
    // The scheduled renewal belongs to the pending replacement, scheduled when it was minted; it goes on
    // serving the promoted session.
    if (m_pending[i]) {
        const std::shared_ptr<TranslationSession> promoted = std::exchange(m_pending[i], nullptr);
        setLive(*direction, promoted);
        promoted->releaseOutput();
        if (const std::optional<MintedSession> minted = std::exchange(m_pendingMints[i], std::nullopt))
            adoptMint(*direction, *minted);
        if (promoted->isReady())
            becomeLive(*direction);
        return;
    }
    cancel(m_renewals[i]);
    handleLaneLoss(*direction, reason);
}

bool Translator::isServing(Direction direction) const {
    const std::shared_ptr<TranslationSession> session = liveSession(direction);
    return session && session->isReady();
}

void Translator::handleLaneLoss(Direction direction, const QString& reason) {
    if (!m_running || !isActive(direction))
        return;
    const std::size_t i = index(direction);
    const int attempt = m_reconnects[i] + 1;
    if (attempt > 3) {
        Log::write(u"lane_gave_up", {{u"direction"_s, rawValue(direction)}, {u"reason"_s, reason}});
        if (m_delegate) {
            const QString side = L(direction == Direction::inbound ? u"them" : u"me");
            m_delegate->translatorDidFail(this, L(u"lane_failed", side, reason));
        }
        return;
    }
    m_reconnects[i] = attempt;
    const double delay = attempt * m_reconnectDelay;
    Log::write(u"lane_reconnecting",
               {{u"direction"_s, rawValue(direction)}, {u"attempt"_s, attempt}, {u"in_s"_s, delay}});
    reportStatus(L(u"status_reconnecting", attempt));
    cancel(m_retryWork[i]);
    const QUuid run = m_runId;
    const std::weak_ptr<Translator> weak = weak_from_this();
    m_retryWork[i] = Scheduler::instance().schedule(toMilliseconds(delay), [weak, run, direction] {
        const auto self = weak.lock();
        if (!self || !self->isCurrent(run) || !self->isActive(direction))
            return;
        self->m_retryWork[index(direction)].reset();
        self->connectLane(direction, [weak, run, direction](const std::optional<QString>& failure) {
            if (const auto self = weak.lock(); self && failure && self->m_runId == run)
                self->handleLaneLoss(direction, *failure);
        });
    });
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
    for (Direction d : kDirections) {
        if (m_stopping[index(d)] || (*m_draining)[index(d)].load())
            return;
    }
    endDrain();
}

void Translator::cutDrain() {
    if (!m_drainPending)
        return;
    Log::write(u"translator_drain_cut");
    for (Direction d : kDirections) {
        if (const auto session = std::exchange(m_stopping[index(d)], nullptr))
            session->close();
        if (const auto session = (*m_draining)[index(d)].exchange(nullptr))
            session->close();
    }
    endDrain();
}

void Translator::endDrain() {
    finishOpenTurn(Direction::inbound);
    finishOpenTurn(Direction::outbound);
    // The rest goes in one beat, the drain's engine time included.
    if (std::exchange(m_restDue, false))
        charge(!m_running);
    m_drainPending = false;
    m_served = {};
    if (!m_running) {
        m_active = {};
        m_lastSource = {};
        m_lastTarget = {};
        m_lastAttribution = {};
    }
    Log::write(u"translator_drained");
    if (m_delegate)
        m_delegate->translatorDidEndDrain(this);
}

void Translator::closeSessions() {
    // Work in flight (mints, retries, renewals) belongs to the lanes being closed.
    m_runId = QUuid::createUuid();
    m_connecting = {};
    m_pendingMints = {};
    for (auto& work : m_retryWork)
        cancel(work);
    cancel(m_heartbeatTimer);
    for (auto& renewal : m_renewals)
        cancel(renewal);
    m_reconnects = {};
    for (auto& pending : m_pending) {
        if (const auto session = std::exchange(pending, nullptr))
            session->close();
    }
    // A serving session is ended the provider's way (bounded by its finish timeout): the engine is told the
    // stream ended instead of having the socket cut, and what it still says finishes the open turn. A
    // session swapped out before is already finishing and stays where it is.
    const std::weak_ptr<Translator> weak = weak_from_this();
    for (Direction d : kDirections) {
        const auto session = (*m_live)[index(d)].exchange(nullptr);
        if (session && !session->isReady()) {
            session->close();
        } else if (session) {
            if (const auto earlier = std::exchange(m_stopping[index(d)], session))
                earlier->close();
            session->finish([weak, d, ended = session.get()] {
                const auto self = weak.lock();
                if (!self || self->m_stopping[index(d)].get() != ended)
                    return;
                self->m_stopping[index(d)].reset();
                self->settleDrain();
            });
        }
        m_drainPending = m_drainPending || m_stopping[index(d)] || (*m_draining)[index(d)].load();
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
    m_captureTarget = captureTarget;
    m_runId = QUuid::createUuid();
    Log::write(u"translator_resumed", {{u"target"_s, captureTarget}});
    reportStatus(L(u"status_starting"));
    startLanes(m_runId, isActive(Direction::outbound), isActive(Direction::inbound));
}

std::optional<QString> Translator::attachMicrophone() {
    const MintedSession& minted = liveSession(Direction::outbound)->minted();
    if (std::optional<QString> failure = m_parts.meeting.start(minted.outputSampleRate))
        return failure;
    if (std::optional<QString> failure =
            m_parts.microphone.start(minted.inputSampleRate, [live = m_live](const QByteArray& pcm) {
                if (pcm.isEmpty())
                    return;
                if (const auto session = (*live)[index(Direction::outbound)].load())
                    session->send(pcm);
            }))
        return failure;
    m_outboundRunning = true;
    Log::write(u"microphone_attached");
    return std::nullopt;
}

// A renewal mints the same engine again, so the rates of the first mint hold for the whole run.
std::optional<QString> Translator::attachCapture() {
    const std::shared_ptr<TranslationSession> session = liveSession(Direction::inbound);
    const MintedSession& minted = session->minted();
    if (std::optional<QString> failure = m_parts.headphones.start(minted.outputSampleRate))
        return failure;
    m_parts.capture.setOnPcm([live = m_live](const QByteArray& pcm) {
        if (const auto session = (*live)[index(Direction::inbound)].load())
            session->send(pcm);
    });
    if (std::optional<QString> failure = m_parts.capture.start(m_captureTarget, minted.inputSampleRate))
        return failure;
    Log::write(u"capture_attached", {{u"target"_s, m_captureTarget}});
    return std::nullopt;
}

void Translator::sessionDidProduceAudio(TranslationSession* session, const QByteArray& pcm) {
    if (!session)
        return;
    // A swapped-out session plays only while its lane is live: after a stop or pause nothing is played.
    const auto isOutput = [&](Direction d) {
        const auto live = liveSession(d);
        return live && (session == live.get() || session == (*m_draining)[index(d)].load().get());
    };
    if (isOutput(Direction::outbound))
        m_parts.meeting.enqueue(pcm);
    else if (isOutput(Direction::inbound))
        m_parts.headphones.enqueue(pcm);
}

void Translator::sessionWasInterrupted(TranslationSession* session) {
    // What the headphones or the meeting still have queued belongs to the answer the engine cut short.
    if (session == liveSession(Direction::inbound).get())
        m_parts.headphones.dropQueued();
    else if (session == liveSession(Direction::outbound).get())
        m_parts.meeting.dropQueued();
}

void Translator::sessionDidTranscribeSource(TranslationSession* session, const QString& text, bool isFinal) {
    const std::optional<Direction> direction = outputDirectionOf(session);
    if (!direction)
        return;
    QString& source = m_lastSource[index(*direction)];
    source = isFinal ? text : source + text;
    emitTurn(*direction);
}

void Translator::sessionDidUpdateTargetSnapshot(TranslationSession* session, const QString& text) {
    const std::optional<Direction> direction = outputDirectionOf(session);
    if (!direction)
        return;
    m_lastTarget[index(*direction)] = text;
    emitTurn(*direction);
}

void Translator::sessionDidDetect(TranslationSession* session, const QString& language,
                                  const QString& speaker) {
    const std::optional<Direction> direction = outputDirectionOf(session);
    if (!direction)
        return;
    // The speaker stays until the engine names another; the language belongs to one turn.
    Attribution& attribution = m_lastAttribution[index(*direction)];
    if (!language.isEmpty())
        attribution.detectedLanguage = language;
    if (!speaker.isEmpty())
        attribution.speaker = speaker;
}

void Translator::sessionDidTranscribeTarget(TranslationSession* session, const QString& text, bool isFinal) {
    const std::optional<Direction> direction = outputDirectionOf(session);
    if (!direction)
        return;
    const std::size_t i = index(*direction);
    m_lastTarget[i] = isFinal ? text : m_lastTarget[i] + text;
    emitTurn(*direction);
    if (!isFinal)
        return;
    if (m_delegate)
        m_delegate->translatorDidFinishTurn(this, *direction, m_lastSource[i], m_lastTarget[i],
                                            m_lastAttribution[i]);
    m_lastSource[i].clear();
    m_lastTarget[i].clear();
    m_lastAttribution[i].detectedLanguage.clear();
}

void Translator::emitTurn(Direction direction) {
    if (m_delegate)
        m_delegate->translatorDidUpdateTurn(this, direction, m_lastSource[index(direction)],
                                            m_lastTarget[index(direction)]);
}

void Translator::finishOpenTurn(Direction direction) {
    const std::size_t i = index(direction);
    const QString source = std::exchange(m_lastSource[i], QString());
    const QString target = std::exchange(m_lastTarget[i], QString());
    const Attribution attribution = m_lastAttribution[i];
    m_lastAttribution[i].detectedLanguage.clear();
    if (source.isEmpty() && target.isEmpty())
        return;
    // A turn with source text but no translation is discarded.
    if (!target.isEmpty() && m_delegate)
        m_delegate->translatorDidFinishTurn(this, direction, source, target, attribution);
    emitTurn(direction);
}

void Translator::startHeartbeat() {
    cancel(m_heartbeatTimer);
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
    if (m_token.isEmpty())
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
        const bool served = std::exchange(m_served[index(d)], isServing(d));
        if (!isActive(d) || !(served || isServing(d)))
            continue;
        lanes.append({.laneRef = m_laneRefs[index(d)].value_or(QString()),
                      .engine = m_laneEngines[index(d)].value_or(engine),
                      .direction = rawValue(d)});
    }
    if (lanes.isEmpty())
        return;
    const std::weak_ptr<Translator> weak = weak_from_this();
    // The start's reference, not the run: a pause renews the run, and the answer to the beat it sent
    // still counts.
    const QString sessionRef = m_sessionRef;
    m_parts.usage.enqueue(
        m_token, m_sessionRef, seconds, lanes,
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
                    self->m_delegate->translatorDidFail(self.get(),
                                                        L(limit ? u"err_usage_limit_reached" : u"out_of_vp"));
            } else if (outcome.errorCode == u"login_expired") {
                self->stop();
                if (self->m_delegate)
                    self->m_delegate->translatorDidFail(self.get(), L(u"err_login_expired"));
            }
        });
}

#pragma once

#include "support/Scheduler.h"
#include "translation/TranslationSession.h"
#include "translation/UsageReporter.h"

#include <QString>

#include <atomic>
#include <memory>
#include <optional>

// One direction of a run: the session serving it, the replacement being connected, the session finishing
// what it heard before a swap or a stop; the renewal planned before the engine ends the session and the
// reconnects with their back-off; the turn being spoken; the lane reference usage is charged under.
//
// Threads: main thread, except that the audio paths read the live session through liveCell() (they hold
// the cell, never the lane), and the network thread asks playsOutput() for the translated audio.
class Lane {
public:
    enum class Direction { outbound, inbound };
    using SessionCell = std::atomic<std::shared_ptr<TranslationSession>>;

    // What the engine said about a finished turn besides its texts; empty when it did not say.
    struct Attribution {
        QString speaker;
        QString detectedLanguage;
    };
    struct Turn {
        QString source;
        QString target;
        Attribution attribution;
    };

    // Reconnects after a lost session before the lane gives up.
    static constexpr int kMaxReconnects = 3;

    explicit Lane(Direction direction);

    static QString rawValue(Direction direction);
    Direction direction() const { return m_direction; }
    QString name() const { return rawValue(m_direction); }
    // Seconds from now to renew a session expiring at `expiresAt`: well before the end, never sooner than a
    // minute; a session without a known end is renewed after 510 s.
    static double renewalDelay(const QDateTime& expiresAt);

    // Whether the run uses this lane.
    bool isActive() const { return m_active; }
    void setActive(bool active) { m_active = active; }

    // ---- Sessions ----
    std::shared_ptr<TranslationSession> live() const { return m_live->load(); }
    void setLive(std::shared_ptr<TranslationSession> session) { m_live->store(std::move(session)); }
    std::shared_ptr<TranslationSession> takeLive() { return m_live->exchange(nullptr); }
    // For the audio that feeds the live session; any thread.
    std::shared_ptr<const SessionCell> liveCell() const { return m_live; }
    bool isLive(const TranslationSession* session) const { return session && live().get() == session; }
    // A live session that is ready.
    bool isServing() const;

    // The replacement, connecting while the live session still serves, and the mint it came from.
    const std::shared_ptr<TranslationSession>& pending() const { return m_pending; }
    bool isPending(const TranslationSession* session) const { return session && m_pending.get() == session; }
    // Closes a replacement already waiting.
    void setPending(std::shared_ptr<TranslationSession> session, const MintedSession& minted);
    // The replacement and its mint, now adopted; nothing waits any more.
    std::shared_ptr<TranslationSession> takePending();
    // The replacement failed: it is dropped without adopting its mint.
    void dropPending();

    // A swapped-out session still translating what it heard; read by the network thread.
    std::shared_ptr<TranslationSession> draining() const { return m_draining->load(); }
    std::shared_ptr<TranslationSession> exchangeDraining(std::shared_ptr<TranslationSession> session) {
        return m_draining->exchange(std::move(session));
    }
    // The session that served at a stop or pause, finishing its last sentence.
    const std::shared_ptr<TranslationSession>& stopping() const { return m_stopping; }
    std::shared_ptr<TranslationSession> exchangeStopping(std::shared_ptr<TranslationSession> session) {
        return std::exchange(m_stopping, std::move(session));
    }
    bool isFinishing() const { return m_stopping || draining(); }
    // Where a session's text goes: the live one's, or one finishing after a swap or stop.
    bool hearsFrom(const TranslationSession* session) const;
    // Whether a session's audio is played: the live one's, or the swapped-out one's while the lane is live
    // (after a stop or pause nothing is). Network thread.
    bool playsOutput(const TranslationSession* session) const;
    // Closes the finishing sessions at once.
    void cutFinishing();

    // ---- Renewal and back-off ----
    bool isConnecting() const { return m_connecting; }
    void setConnecting(bool connecting) { m_connecting = connecting; }
    void setRenewal(Scheduler::TaskId task);
    void cancelRenewal();
    void setRetry(Scheduler::TaskId task);
    void cancelRetry();
    // The planned task ran.
    void renewalRan() { m_renewal.reset(); }
    void retryRan() { m_retry.reset(); }
    // The next reconnect's number, or nothing once the lane has given up.
    std::optional<int> nextReconnect() const;
    void countReconnect(int attempt) { m_reconnects = attempt; }
    // A session became ready: the back-off starts over and the lane is charged for this period.
    void served();
    // Ends what would open or renew a session: planned tasks, the mint in flight, the replacement.
    void cancelWork();

    // ---- Charging ----
    void adopt(const MintedSession& minted);
    // Whether the lane is to be charged for the period ending now; starts the next period.
    bool takeCharge();
    UsageReporter::Lane usage(const QString& fallbackEngine) const;
    // A new run: no lane reference, nothing served, no reconnects.
    void startRun();
    void forgetServed() { m_served = false; }

    // ---- The open turn ----
    const QString& source() const { return m_source; }
    const QString& target() const { return m_target; }
    void hearSource(const QString& text, bool isFinal);
    void hearTargetSnapshot(const QString& text);
    // The speaker stays until the engine names another; the language belongs to one turn.
    void hearDetection(const QString& language, const QString& speaker);
    // The finished turn when `isFinal`.
    std::optional<Turn> hearTarget(const QString& text, bool isFinal);
    // The open turn, now closed; nothing when none was open.
    std::optional<Turn> takeOpenTurn();
    // Forgets the turn and the speaker.
    void clearTurn();

private:
    Turn takeTurn();

    const Direction m_direction;
    bool m_active = false;
    const std::shared_ptr<SessionCell> m_live = std::make_shared<SessionCell>();
    const std::shared_ptr<SessionCell> m_draining = std::make_shared<SessionCell>();
    std::shared_ptr<TranslationSession> m_stopping;
    std::shared_ptr<TranslationSession> m_pending;
    std::optional<MintedSession> m_pendingMint;
    bool m_connecting = false;
    std::optional<Scheduler::TaskId> m_renewal;
    std::optional<Scheduler::TaskId> m_retry;
    int m_reconnects = 0;
    std::optional<QString> m_laneRef;
    std::optional<QString> m_engine;
    // Whether a ready session served the lane since the last beat.
    bool m_served = false;
    QString m_source;
    QString m_target;
    Attribution m_attribution;
};

#pragma once

#include "support/Scheduler.h"
#include "translation/CaptureFeed.h"
#include "translation/Lane.h"
#include "translation/MicrophoneFeed.h"
#include "translation/PlaybackSink.h"
#include "translation/SessionMinter.h"
#include "translation/TranslationSession.h"
#include "translation/UsageReporter.h"

#include <QUuid>

#include <array>
#include <memory>

class TranslatorDelegate;

// Runs the live translation: two lanes (Lane), one per direction, each served by one engine session at a
// time, renewed before the engine ends it, swapped in without a gap, reconnected with back-off; routes the
// audio, assembles turns and charges usage with one heartbeat for both.
//
// Threads: everything runs on the main thread except the audio paths (capture and microphone chunks in,
// translated audio out), which only read the atomically published live sessions. All waiting goes
// through Scheduler, and every deferred step re-checks the run it was created in. Must be owned by a
// std::shared_ptr: sessions and deferred work hold it weakly. The audio callbacks hold only the live
// sessions, never the translator, so the last owner's release never runs the destructor on an audio
// thread (inside the capture client's lock, or on the thread that stop() joins).
class Translator : public TranslationSessionDelegate, public std::enable_shared_from_this<Translator> {
public:
    using Direction = Lane::Direction;
    using Attribution = Lane::Attribution;

    struct Languages {
        QString mine = QStringLiteral("zh");
        QString theirs = QStringLiteral("ja");
    };

    // What one run translates, fixed until it stops.
    struct Setup {
        QString token;
        // Lane key of the engine to mint sessions for.
        QString engine = QStringLiteral("qwen");
        Languages languages;
        bool outbound = false;
        bool inbound = true;
        QString captureTarget = QStringLiteral("system");
    };

    using SessionFactory =
        std::function<std::shared_ptr<TranslationSession>(const QString& direction, const MintedSession&)>;

    // The neighbours, all outliving the translator.
    struct Parts {
        SessionMinter& minter;
        UsageReporter& usage;
        // The inbound lane's audio and where its translation plays.
        CaptureFeed& capture;
        PlaybackSink& headphones;
        // The outbound lane's.
        MicrophoneFeed& microphone;
        PlaybackSink& meeting;
        // Opens real engine sessions unless set.
        SessionFactory makeSession;
    };

    explicit Translator(Parts parts, double heartbeatInterval = 15, double reconnectDelay = 1.5);
    ~Translator() override;

    // Not owned; must outlive the translator or be cleared first.
    void setDelegate(TranslatorDelegate* delegate) { m_delegate = delegate; }
    TranslatorDelegate* delegate() const { return m_delegate; }
    bool isRunning() const { return m_running; }

    // Returns at once; the lanes come up asynchronously on the main thread.
    void start(const Setup& setup);
    // Synchronous and idempotent. Capture, microphone and headphones stop at once; a serving session
    // still finishes the sentence it heard (the drain, bounded by its finish timeout): its words still
    // reach the delegate's turns, not the speakers or the virtual microphone.
    void stop();
    // Nothing to translate for now (the captured program ended): every session ends as at a stop, capture
    // stops and charging stops once the drain ended, after charging what was served until then. The run
    // stays. Nothing unless running and not paused.
    void pause();
    // The lanes come up again as at start, capturing `captureTarget`; a drain still running is cut first.
    // Nothing unless paused.
    void resume(const QString& captureTarget);
    bool isPaused() const { return m_paused; }
    // Whether sessions of a stop or pause are still finishing; translatorDidEndDrain follows.
    bool isDraining() const { return m_drainPending; }
    // Ends a drain at once: its sessions close, what they said so far is finished as turns, the rest is
    // charged, and the delegate hears translatorDidEndDrain. Nothing unless draining. start() cuts too.
    void cutDrain();
    // Charges the whole seconds since the last beat; the heartbeat timer calls it every interval.
    void sendHeartbeat(bool final);

    std::shared_ptr<TranslationSession> liveSession(Direction direction) const;
    std::shared_ptr<TranslationSession> pendingSession(Direction direction) const;

    void sessionDidProduceAudio(TranslationSession* session, const QByteArray& pcm) override;
    void sessionWasInterrupted(TranslationSession* session) override;
    void sessionDidTranscribeSource(TranslationSession* session, const QString& text, bool isFinal) override;
    void sessionDidTranscribeTarget(TranslationSession* session, const QString& text, bool isFinal) override;
    void sessionDidUpdateTargetSnapshot(TranslationSession* session, const QString& text) override;
    void sessionDidDetect(TranslationSession* session, const QString& language,
                          const QString& speaker) override;
    void sessionDidFail(TranslationSession* session, const QString& reason) override;
    void sessionDidBecomeReady(TranslationSession* session) override;
    void sessionWillGoAway(TranslationSession* session, std::optional<double> secondsLeft) override;

private:
    using Done = std::function<void(const std::optional<QString>& failure)>;

    Lane& lane(Direction direction) { return m_lanes[static_cast<std::size_t>(direction)]; }
    const Lane& lane(Direction direction) const { return m_lanes[static_cast<std::size_t>(direction)]; }
    bool isCurrent(const QUuid& run) const { return m_running && m_runId == run; }
    void startLanes(const QUuid& run);
    void failStart(const QUuid& run, const QString& reason);
    void connectLane(Direction direction, Done done);
    void scheduleRenewal(Direction direction, const QDateTime& expiresAt);
    void handleLaneLoss(Direction direction, const QString& reason);
    void becomeLive(Lane& lane);
    // The lane whose session it is: the live one, or (for its audio and text) one finishing.
    Lane* liveLaneOf(const TranslationSession* session);
    Lane* pendingLaneOf(const TranslationSession* session);
    Lane* hearingLaneOf(const TranslationSession* session);

    std::optional<QString> attachMicrophone();
    std::optional<QString> attachCapture();
    void startHeartbeat();
    // The beat itself, also once the run has stopped (its drain's rest).
    void charge(bool final);
    void finishOpenTurn(Lane& lane);
    void emitTurn(const Lane& lane);
    void reportStatus(const QString& status);
    // Ends every session and cancels the work that would open or renew one.
    void closeSessions();
    // The drain ended once no stopping or swapped-out session is left.
    void settleDrain();
    void endDrain();

    Parts m_parts;
    const double m_heartbeatInterval;
    const double m_reconnectDelay;
    TranslatorDelegate* m_delegate = nullptr;
    Setup m_setup;
    bool m_running = false;
    bool m_paused = false;
    bool m_outboundRunning = false;
    std::array<Lane, 2> m_lanes{Lane(Direction::outbound), Lane(Direction::inbound)};
    bool m_drainPending = false;
    // The drain's engine time is charged when it ends, with what the stop or pause left uncharged.
    bool m_restDue = false;
    QUuid m_runId = QUuid::createUuid();
    QString m_sessionRef;
    std::optional<Scheduler::TaskId> m_heartbeatTimer;
    double m_lastBeat = 0;
};

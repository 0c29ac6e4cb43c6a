#pragma once

#include "support/Scheduler.h"
#include "translation/CaptureFeed.h"
#include "translation/MicrophoneFeed.h"
#include "translation/PlaybackSink.h"
#include "translation/SessionMinter.h"
#include "translation/TranslationSession.h"
#include "translation/UsageReporter.h"

#include <QUuid>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

class TranslatorDelegate;

// Runs the live translation: one lane per direction, each served by one engine session at a time, renewed
// before the engine ends it, swapped in without a gap, reconnected with back-off; routes the audio,
// assembles turns and charges usage.
//
// Threads: everything runs on the main thread except the audio paths (capture and microphone chunks in,
// translated audio out), which only read the atomically published live sessions. All waiting goes
// through Scheduler, and every deferred step re-checks the run it was created in. Must be owned by a
// std::shared_ptr: sessions and deferred work hold it weakly. The audio callbacks hold only the live
// sessions, never the translator, so the last owner's release never runs the destructor on an audio
// thread (inside the capture client's lock, or on the thread that stop() joins).
class Translator : public TranslationSessionDelegate, public std::enable_shared_from_this<Translator> {
public:
    enum class Direction { outbound, inbound };
    static QString rawValue(Direction direction);
    static std::optional<Direction> directionNamed(QStringView raw);

    struct Languages {
        QString mine = QStringLiteral("zh");
        QString theirs = QStringLiteral("ja");
    };

    // What the engine said about a finished turn besides its texts; empty when it did not say.
    struct Attribution {
        QString speaker;
        QString detectedLanguage;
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
    Languages languages;
    // Lane key of the engine to mint sessions for.
    QString engine = QStringLiteral("qwen");

    // Returns at once; the lanes come up asynchronously on the main thread.
    void start(const QString& token, bool outbound, bool inbound, const QString& captureTarget);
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
    template <typename T> using PerDirection = std::array<T, 2>;
    static std::size_t index(Direction direction) { return static_cast<std::size_t>(direction); }

    bool isCurrent(const QUuid& run) const { return m_running && m_runId == run; }
    bool isActive(Direction direction) const { return m_active[index(direction)]; }
    void startLanes(const QUuid& run, bool outbound, bool inbound);
    void failStart(const QUuid& run, const QString& reason);
    void connectLane(Direction direction, Done done);
    void scheduleRenewal(Direction direction, const QDateTime& expiresAt);
    void handleLaneLoss(Direction direction, const QString& reason);
    void becomeLive(Direction direction);
    bool isServing(Direction direction) const;
    std::optional<Direction> directionOf(const TranslationSession* session) const;
    std::optional<Direction> pendingDirectionOf(const TranslationSession* session) const;
    // The live or the finishing session's direction: where its audio and text go.
    std::optional<Direction> outputDirectionOf(const TranslationSession* session) const;
    void setLive(Direction direction, std::shared_ptr<TranslationSession> session);
    void adoptMint(Direction direction, const MintedSession& minted);

    std::optional<QString> attachMicrophone();
    std::optional<QString> attachCapture();
    void startHeartbeat();
    // The beat itself, also once the run has stopped (its drain's rest).
    void charge(bool final);
    void finishOpenTurn(Direction direction);
    void emitTurn(Direction direction);
    void reportStatus(const QString& status);
    // Ends every session and cancels the work that would open or renew one.
    void closeSessions();
    // The drain ended once no stopping or swapped-out session is left.
    void settleDrain();
    void endDrain();
    void cancel(std::optional<Scheduler::TaskId>& task);

    Parts m_parts;
    const double m_heartbeatInterval;
    const double m_reconnectDelay;
    TranslatorDelegate* m_delegate = nullptr;
    bool m_running = false;
    bool m_paused = false;
    bool m_outboundRunning = false;
    // Read by audio and network threads; replaced on the main thread only.
    using LiveSessions = PerDirection<std::atomic<std::shared_ptr<TranslationSession>>>;
    const std::shared_ptr<LiveSessions> m_live = std::make_shared<LiveSessions>();
    // A replaced session still translating what it heard before the swap; read by the network thread.
    const std::shared_ptr<LiveSessions> m_draining = std::make_shared<LiveSessions>();
    // The session that served a lane at a stop or pause, finishing its last sentence; main thread.
    PerDirection<std::shared_ptr<TranslationSession>> m_stopping;
    bool m_drainPending = false;
    // The drain's engine time is charged when it ends, with what the stop or pause left uncharged.
    bool m_restDue = false;
    QString m_token;
    QString m_captureTarget = QStringLiteral("system");
    PerDirection<bool> m_active{};
    PerDirection<std::optional<Scheduler::TaskId>> m_renewals;
    PerDirection<int> m_reconnects{};
    PerDirection<std::shared_ptr<TranslationSession>> m_pending;
    PerDirection<QString> m_lastSource;
    PerDirection<QString> m_lastTarget;
    PerDirection<Attribution> m_lastAttribution;
    QUuid m_runId = QUuid::createUuid();
    PerDirection<bool> m_connecting{};
    PerDirection<std::optional<Scheduler::TaskId>> m_retryWork;
    PerDirection<std::optional<MintedSession>> m_pendingMints;
    QString m_sessionRef;
    std::optional<Scheduler::TaskId> m_heartbeatTimer;
    PerDirection<std::optional<QString>> m_laneRefs;
    PerDirection<std::optional<QString>> m_laneEngines;

    double m_lastBeat = 0;
    // Whether a ready session served the direction since the last beat; only such lanes are charged.
    PerDirection<bool> m_served{};
};

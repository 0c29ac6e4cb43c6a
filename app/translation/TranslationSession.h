#pragma once

#include "services/MintedSession.h"
#include "translation/SessionInbox.h"
#include "translation/TranslationSessionDelegate.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class QWebSocket;

// One WebSocket connection to a translation engine, carrying one direction of one lane: 16 kHz PCM goes
// up, translated 24 kHz PCM and transcript text come down. Used once; after close() or a failure it is
// discarded.
//
// Threads: connect() and close() come from the main thread (close() also from the network thread after a
// failure); send() from audio threads. The socket lives on the network thread and is touched only there;
// what other threads read (ready, closed, counters) is atomic. Must be owned by a std::shared_ptr, since
// queued work keeps it alive (main thread) or checks that it still exists (socket callbacks).
class TranslationSession : public std::enable_shared_from_this<TranslationSession>,
                           private SessionInbox::Sink {
public:
    static constexpr int kHandshakeTimeoutSeconds = 30;
    // An open socket whose engine has not accepted the setup by then fails, so the lane reconnects
    // instead of waiting (and charging) without end.
    static constexpr int kReadyTimeoutSeconds = 15;
    // Larger frames close the connection instead of growing memory without bound.
    static constexpr qint64 kMaxIncomingBytes = 16 * 1024 * 1024;
    // How often the transcript's timers run while the engine sends nothing.
    static constexpr int kTickMs = 1000;
    // How long a finishing session waits for the engine's last words before it closes anyway.
    static constexpr int kFinishTimeoutSeconds = 8;
    // What a held session keeps of its output at most (60 s of 24 kHz audio); more is dropped.
    static constexpr qint64 kMaxHeldBytes = 60 * 24000 * 2;

    TranslationSession(QString direction, MintedSession minted);
    ~TranslationSession() override;

    // Opens the socket and sends the setup message first. Main thread, once, after setDelegate().
    virtual void connect();
    // Sends one chunk of 16 kHz PCM when ready; otherwise does nothing. Any thread; never blocks.
    virtual void send(const QByteArray& pcm);
    // Idempotent; leaves with close code 1001 at once, dropping what the engine still holds.
    virtual void close();
    // Sends no more audio, asks the engine for what it still holds, delivers that, and closes once the
    // engine has said its last word or after kFinishTimeoutSeconds; then `done` runs on the main thread
    // (also when the session closes or fails some other way first). Main thread, once.
    virtual void finish(std::function<void()> done);
    // Whether finish() was called.
    bool isFinishing() const { return m_finishing.load(); }
    // A held session keeps its audio and transcript reports until releaseOutput(), so that a session it
    // replaces can finish speaking first. Main thread: hold before connect(), release any time after.
    void holdOutput() { m_held = true; }
    void releaseOutput();
    virtual bool isReady() const { return m_ready.load(); }
    bool isClosed() const { return m_closed.load(); }

    const QString& direction() const { return m_direction; }
    const MintedSession& minted() const { return m_minted; }
    std::shared_ptr<TranslationSessionDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<TranslationSessionDelegate> delegate) { m_delegate = std::move(delegate); }

    // Why a minted address may not be opened, or empty. Plain ws:// would expose the credential, so it is
    // accepted for loopback hosts only.
    static QString refusalOf(const QUrl& url);

protected:
    // For sessions that are not backed by a socket (tests).
    void setReady(bool ready) { m_ready.store(ready); }

private:
    // The socket side, owned by the network thread; shared so teardown can run after this object is gone.
    struct Link {
        QWebSocket* socket = nullptr;
    };

    void open();
    void onConnected();
    void awaitReadiness();
    void onDisconnected();
    void transmit(const QByteArray& message);
    void finishNow();
    // Runs `deliver` now, or keeps it for releaseOutput() while held. Network thread.
    void deliverOrHold(std::function<void()> deliver, qint64 bytes = 0);
    void fail(const QString& reason);
    void report(std::function<void(TranslationSessionDelegate&, TranslationSession*)> call);
    static void teardown(const std::shared_ptr<Link>& link);

    void audio(const QByteArray& pcm) override;
    void sendSetup() override;
    void ready() override;
    void finished() override;
    void detected(const QString& language, const QString& speaker) override;
    void goAway(std::optional<double> secondsLeft) override;
    void failure(const QString& reason) override;
    void source(const QString& text, bool isFinal) override;
    void target(const QString& text, bool isFinal) override;
    void targetSnapshot(const QString& text) override;
    void interrupted() override;

    const QString m_direction;
    const MintedSession m_minted;
    std::weak_ptr<TranslationSessionDelegate> m_delegate;
    std::atomic<bool> m_ready{false};
    std::atomic<bool> m_closed{false};
    std::atomic<bool> m_opened{false};
    // Guards the single failure report: Qt signals both an error and a disconnect for one loss.
    std::atomic<bool> m_failed{false};
    std::atomic<int> m_framesSent{0};
    std::atomic<bool> m_finishing{false};
    std::mutex m_doneLock;
    std::function<void()> m_done;
    // Network thread only once connected; set before.
    bool m_held = false;
    std::vector<std::function<void()>> m_heldOutput;
    qint64 m_heldBytes = 0;
    std::shared_ptr<Link> m_link;
    SessionInbox m_inbox;
};

#pragma once

#include "audio/CaptureSource.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class CaptureHostRun;

// The application's side of orvanta-audio-host: starts it for a capture target, hands its PCM to onPCM
// (on the network thread, bytes exactly as read), its event lines to onEvent, and turns warnings and its
// exit into localised messages. Everything but onPCM runs on the main thread. At most one host is
// attached; callbacks of an earlier run never reach a later one.
class CaptureHost : public QObject {
public:
    using HostResolver = std::function<std::optional<QString>()>;
    // Level updates reach the main thread at most this often (4 per second): the level is read when the
    // status menu opens and clears a stale hint, and each update wakes the main thread.
    static constexpr std::chrono::milliseconds kLevelInterval{250};

    // Without a resolver the host is "orvanta-audio-host" beside the application's executable.
    explicit CaptureHost(HostResolver hostResolver = {}, double startupWarningDelaySeconds = 8.0);
    ~CaptureHost() override;

    // Launches the host for `target` ("system" or "pid:<n>"), delivering `sampleRateHz` (the host's
    // own default, 16 kHz, when 0). Returns the user-facing failure message when it cannot be launched (the
    // caller raises it as its Failure), nothing when it runs.
    // With `muteOriginal`, the taken streams still play at `originalLevel` percent (0: not at all).
    std::optional<QString> start(const QString& target, bool muteOriginal = false, int sampleRateHz = 0,
                                 int originalLevel = 0);
    // The attached host's process id; 0 when none runs.
    qint64 hostPid() const;
    // Detaches and terminates the host (SIGTERM, SIGKILL a second later). Idempotent.
    void stop();
    bool isRunning() const { return m_isRunning; }
    // The loudest chunk of the last level interval (as onLevel had it); 0 when nothing runs.
    float level() const { return m_isRunning ? m_level : 0.0f; }

    // Runs the host with --list without blocking: `done` gets the sources in the host's order on the
    // main thread (empty on any problem or after `timeout`). Requests made while a listing runs are
    // answered by one more listing after it.
    void requestSources(std::function<void(const QList<CaptureSource>&)> done,
                        std::chrono::milliseconds timeout = std::chrono::seconds(3));

    // Called on the network thread; the consumer must be safe there. The others run on the main thread;
    // onLevel at most once per kLevelInterval, with the loudest chunk since the previous call.
    void setOnPCM(std::function<void(const QByteArray&)> callback);
    void setOnLevel(std::function<void(float)> callback) { m_onLevel = std::move(callback); }
    void setOnEvent(std::function<void(const QString&)> callback) { m_onEvent = std::move(callback); }
    void setOnFailure(std::function<void(const QString&)> callback) { m_onFailure = std::move(callback); }
    void setOnWarning(std::function<void(const QString&)> callback) { m_onWarning = std::move(callback); }

    // Peak of little-endian s16 samples divided by 32767 (a trailing odd byte is ignored).
    static float peakLevel(const QByteArray& pcm);
    // The sources in the host's --list output; empty when it is not an array of objects.
    static QList<CaptureSource> parseSources(const QByteArray& json);
    static std::optional<QString> defaultHelper();

private:
    void handleStandardError(const std::shared_ptr<CaptureHostRun>& run, const QByteArray& bytes);
    void handleLevel(const std::shared_ptr<CaptureHostRun>& run, float level);
    void handleExit(const std::shared_ptr<CaptureHostRun>& run);
    void cancelStartupWarning();
    void reapFinishedRuns();
    void restoreMutedStreams();
    void startListing();
    void finishListing(quint64 listing, const QByteArray& output);

    HostResolver m_hostResolver;
    double m_startupWarningDelaySeconds;
    std::shared_ptr<CaptureHostRun> m_process;
    std::vector<std::shared_ptr<CaptureHostRun>> m_stopped; // detached runs until their child is reaped
    bool m_isRunning = false;
    float m_level = 0;
    bool m_processMutes = false; // the attached host was started with --mute-original
    QByteArray m_eventBuffer;
    quint64 m_startupWarning = 0;

    // The running asynchronous listing, its number, its output and who waits for it.
    std::shared_ptr<CaptureHostRun> m_listing;
    quint64 m_listingNumber = 0;
    std::chrono::milliseconds m_listingTimeout{0};
    std::vector<std::function<void(const QList<CaptureSource>&)>> m_listingWaiters;
    std::vector<std::function<void(const QList<CaptureSource>&)>> m_nextListingWaiters;

    std::mutex m_pcmLock;
    std::function<void(const QByteArray&)> m_onPCM;
    std::function<void(float)> m_onLevel;
    std::function<void(const QString&)> m_onEvent;
    std::function<void(const QString&)> m_onFailure;
    std::function<void(const QString&)> m_onWarning;
};

#pragma once

#include "CaptureBackend.h"
#include "Resampler.h"
#include "SampleRing.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>

// The capture engine behind --target: the back end's audio thread feeds consume(), the writer thread
// converts to 24 kHz s16le on standard output, the watchdog reports silence once.
class Capture {
public:
    static constexpr double kOutputSampleRateHz = 24000.0;
    static constexpr double kSilenceWarningSeconds = 3.0;
    static constexpr float kSilenceThreshold = 0.0001f;
    static constexpr std::int64_t kBlockFrames = 4096;
    // The writer converts and writes each server fragment (10 ms) as it comes; a trickle of smaller
    // pieces is gathered for at most as long.
    static constexpr std::chrono::milliseconds kBatch{10};
    // How long the sound server may stay away before the capture gives up.
    static constexpr std::chrono::seconds kRecoveryTime{5};

    // `outputClosed` runs on the writer thread when standard output is gone (EPIPE); `serverLost` on the
    // back end's thread when the sound server went away. Both only hand off to the main thread.
    Capture(std::unique_ptr<CaptureBackend> backend, std::function<void()> outputClosed,
            std::function<void()> serverLost);
    ~Capture();

    // Starts capturing `target` ("system" or "pid:<n>"). On failure writes the error event, releases what
    // was set up and returns 1; returns 0 when capture runs. Main thread, once.
    int start(std::string_view target, bool muteOriginal);
    // Releases the back end's objects and stops the ring. Main thread; at most once, right before exit.
    void teardown();
    // After serverLost: reports the loss once, then each call is one attempt to reconnect and pick the
    // target's streams up again; true once capture runs again ("server_back" reported). Main thread.
    bool recover();
    // Recovery did not succeed in time: reports the error, tears down; the exit status to use.
    int giveUp();

    // The audio callback: counts the cycle, notes audible input, copies into the ring. Never blocks.
    void consume(const float* samples, std::size_t count);

    SampleRing& ring() { return m_ring; }
    std::int64_t cycleCount() const { return m_cycleCount.load(std::memory_order_relaxed); }

private:
    using Clock = std::chrono::steady_clock;

    int fail(std::string_view code, bool releaseFirst);
    void startWriter();
    void startWatchdog();
    void runWriter();
    void runWatchdog();

    std::unique_ptr<CaptureBackend> m_backend;
    std::function<void()> m_outputClosed;
    SampleRing m_ring;
    std::unique_ptr<Resampler> m_converter;
    std::atomic<bool> m_sawAudio{false};
    std::atomic<Clock::rep> m_lastNonSilentAt;
    std::atomic<std::int64_t> m_cycleCount{0};
    bool m_warnedAboutSilence = false; // watchdog thread only
    std::mutex m_quitLock;
    std::condition_variable m_quitChanged;
    bool m_quit = false; // guarded by m_quitLock
    bool m_tornDown = false;
    bool m_lossReported = false;
    std::function<void()> m_serverLost;
    std::thread m_writer;
    std::thread m_watchdog;
};

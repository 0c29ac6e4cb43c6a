#pragma once

#include "audio-host/CaptureBackend.h"
#include "audio-host/PcmBlocks.h"
#include "audio-host/PcmPipe.h"
#include "sound/Resampler.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

// The capture engine behind --target: the back end's audio thread feeds consume(), which converts to
// s16le at the requested rate and writes it on standard output without ever blocking (PcmPipe); the watchdog
// reports silence once. Converting on the audio thread spares a second thread's wake-up per block, which cost
// about a third as much again as the rest of the host.
class Capture {
public:
    static constexpr double kSilenceWarningSeconds = 3.0;
    static constexpr float kSilenceThreshold = 0.0001f;
    static constexpr std::int64_t kBlockFrames = 4096;
    // Each server fragment (10 ms) is written as it comes; a trickle of smaller pieces is gathered until
    // its first sample has waited as long (checked at each delivery).
    static constexpr std::chrono::milliseconds kBatch{10};
    // How long the sound server may stay away before the capture gives up.
    static constexpr std::chrono::seconds kRecoveryTime{5};

    // `outputClosed` runs on the back end's thread when standard output is gone (EPIPE) or failed;
    // `serverLost` there too when the sound server went away. Both only hand off to the main thread.
    // Converts to `outputSampleRateHz` (the rate the application's engine takes, so no one converts again).
    Capture(std::unique_ptr<CaptureBackend> backend, double outputSampleRateHz,
            std::function<void()> outputClosed, std::function<void()> serverLost);
    ~Capture();

    // Starts capturing `target` ("system" or "pid:<n>"). On failure writes the error event, releases what
    // was set up and returns 1; returns 0 when capture runs. Main thread, once.
    int start(std::string_view target, bool muteOriginal);
    // Releases the back end's objects and writes what still waits, as far as the reader takes it. Main
    // thread; at most once, right before exit.
    void teardown();
    // After serverLost: reports the loss once, then each call is one attempt to reconnect and pick the
    // target's streams up again; true once capture runs again ("server_back" reported). Main thread.
    bool recover();
    // Recovery did not succeed in time: reports the error, tears down; the exit status to use.
    int giveUp();

    // The audio callback: counts the cycle, notes audible input, converts and writes. Never blocks.
    void consume(const float* samples, std::size_t count);

private:
    using Clock = std::chrono::steady_clock;

    int fail(std::string_view code, bool releaseFirst);
    void convert(const float* samples, std::int64_t count);
    void write(bool flush, Clock::time_point now);
    void startWatchdog();
    void runWatchdog();

    std::unique_ptr<CaptureBackend> m_backend;
    const double m_outputSampleRateHz;
    std::function<void()> m_outputClosed;
    std::unique_ptr<Resampler> m_converter;
    // The audio thread's, and the main thread's once the back end has stopped.
    std::unique_ptr<PcmPipe> m_output;
    PcmBlocks m_blocks;
    std::vector<std::int16_t> m_converted;
    Clock::time_point m_firstWaitingAt; // when the oldest sample in m_blocks arrived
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
    std::thread m_watchdog;
};

#pragma once

#include "sound/PulseContext.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <pulse/stream.h>
#include <string>

// One float playback or record stream of a PulseContext that outlives a lost sound server: when the
// stream is lost while running (server stopped or restarted, device removed) it tries again every
// `retryInterval` until `recoveryWindow` has passed, connecting to the server anew when needed, and
// reports the outcome once.
//
// Threads and locks:
// - Constructed, started, stopped and destroyed on one owner thread, never the loop thread. start and
//   stop take the loop lock; start waits (bounded) for the stream.
// - The render and capture functions run with the loop lock held, on the loop thread (render also in
//   resume(), on its caller's thread). They may only touch rings and atomics: no allocation, no waiting.
// - The events run on the loop thread with the loop lock held and only hand off. None comes after
//   stop() returned; an owner that needs to tell runs apart counts them under the context's Lock.
class PulseStream {
public:
    // Fills `frames` interleaved frames of the stream's format.
    using RenderFunction = std::function<void(float* interleaved, std::int64_t frames)>;
    // Receives `frames` interleaved frames of the stream's format.
    using CaptureFunction = std::function<void(const float* interleaved, std::int64_t frames)>;

    struct Error {
        int code = 0;
        std::string message;
    };

    struct Events {
        // The running stream was lost; recovery starts.
        std::function<void(const std::string& reason)> lost;
        // The stream runs again.
        std::function<void()> recovered;
        // Recovery gave up (or was not asked for); the stream is stopped. `reason` is the last attempt's.
        std::function<void(const Error& reason)> failed;
        // Playback: the server ran out of our audio and played a gap; `total` counts them for this
        // start.
        std::function<void(std::uint64_t total)> underrun;
    };

    struct Recovery {
        std::chrono::milliseconds window{6000};
        std::chrono::milliseconds retryInterval{250};
        // Off for streams tied to something that does not survive the server (a sink input's monitor).
        bool enabled = true;
    };

    struct Setup {
        // Empty: the server's default device, followed when the default changes.
        std::string device;
        std::uint32_t sampleRateHz = 0;
        std::uint32_t channels = 0;
        // Playback: stay on `device`; when it goes away the stream is lost instead of moving elsewhere.
        bool pinned = false;
        // Record: only this sink input's audio (from the monitor of the sink it plays on).
        std::uint32_t monitoredSinkInput = PA_INVALID_INDEX;
        // Playback, with the loop lock held: how many frames wait to be played (0: idle). After
        // kIdlePauseMs of idle the stream pauses (the server stops asking for audio, so nobody wakes for
        // silence) until resume(). Unset: the stream never pauses.
        std::function<std::int64_t()> queued;
    };

    // Largest block handed to a render function at once; a larger server request is split.
    static constexpr std::int64_t kMaxRenderFrames = 4096;
    // Live speech: records in fragments of about 20 ms. Playback keeps kPlaybackTargetMs queued in all,
    // of which the device itself holds kDeviceLatencyMs: the server sets a device's latency to
    // (target - 2 x minreq) / 2, and a device asked for less wakes the server (and every reader of
    // its monitor) every few milliseconds.
    static constexpr int kFragmentMs = 20;
    static constexpr int kPlaybackTargetMs = 25;
    static constexpr int kDeviceLatencyMs = 10;
    static constexpr std::chrono::milliseconds kStartTimeout{5000};
    // Longer than the playback target (and at least what the server granted), so that what the server
    // still holds when the stream pauses, and is dropped, is silence.
    static constexpr int kIdlePauseMs = 200;

    // A record callback's reading, also for streams of other owners: hands each piece of the `readable`
    // bytes the callback was told wait to `take(data, bytes)` (data null for a hole) and drops it. Only
    // those: every pa_stream call costs a system call (libpulse's fork check), and asking the size again
    // would cost each fragment two more.
    template <typename Take> static void takeReadable(pa_stream* stream, size_t readable, Take&& take) {
        const void* data = nullptr;
        size_t bytes = 0;
        while (readable > 0 && pa_stream_peek(stream, &data, &bytes) >= 0 && bytes > 0) {
            take(data, bytes);
            pa_stream_drop(stream);
            readable -= std::min(readable, bytes);
        }
    }

    // `name` is what the server shows for the stream (media.name).
    PulseStream(PulseContext& context, std::string name, Events events);
    PulseStream(PulseContext& context, std::string name, Events events, Recovery recovery);
    ~PulseStream();
    PulseStream(const PulseStream&) = delete;
    PulseStream& operator=(const PulseStream&) = delete;

    // Return the error when the stream did not come up; no event is sent for that.
    std::optional<Error> startPlayback(const Setup& setup, RenderFunction render);
    std::optional<Error> startRecord(const Setup& setup, CaptureFunction capture);
    // Disconnects and ends any recovery; nothing when not started.
    void stop();
    // Any thread but the loop thread, after queueing audio: a paused playback plays again, what is queued
    // first. Costs an atomic read when not paused.
    void resume();
    bool isPaused() const { return m_paused.load(); }
    // Started and not stopped or given up: running, or recovering.
    bool isActive() const;
    bool isRecovering() const;
    PulseContext& context() { return m_context; }

private:
    enum class Phase { idle, starting, running, recovering };

    std::optional<Error> start(pa_stream_direction_t direction, const Setup& setup);
    // Under Lock: creates and connects m_stream on `context`; the error code, or 0.
    int connect(pa_context* context);
    void release();
    void attempt();
    void scheduleRetry();
    void cancelRetry();
    void lose(int code);
    void giveUp();
    static void onState(pa_stream* stream, void* userdata);
    static void onWrite(pa_stream* stream, size_t bytes, void* userdata);
    // Loop thread: counts rendered frames while idle and pauses after kIdlePauseMs of them.
    void noteRendered(pa_stream* stream, std::int64_t frames);
    // resume(): writes what the server asked for while paused, with the queued audio at its end.
    void fillAfterPause();
    static void onUnderflow(pa_stream* stream, void* userdata);
    static void onRead(pa_stream* stream, size_t bytes, void* userdata);
    static void onRetry(pa_mainloop_api* api, pa_time_event* event, const struct timeval* when,
                        void* userdata);

    PulseContext& m_context;
    std::string m_name;
    Events m_events;
    Recovery m_recovery;
    pa_stream_direction_t m_direction = PA_STREAM_PLAYBACK;
    Setup m_setup;
    RenderFunction m_render;
    CaptureFunction m_capture;
    int m_observer = -1;
    // Guarded by the loop lock.
    pa_stream* m_stream = nullptr;
    Phase m_phase = Phase::idle;
    pa_time_event* m_retry = nullptr;
    std::chrono::steady_clock::time_point m_deadline;
    Error m_lastError;
    std::uint64_t m_underruns = 0;
    std::int64_t m_idleFrames = 0;
    // Frames of silence the next writes start with (set by resume()).
    std::int64_t m_leadSilence = 0;
    // Written under the loop lock; read without it by resume().
    std::atomic<bool> m_paused{false};
};

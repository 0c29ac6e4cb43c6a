/*
 * Runs one float stream, playback or recording, on the shared connection and brings it back after
 * a loss. start() has connect() create the stream and waits until the server accepts it; then the
 * server's requests drive onWrite() or onRead(). When a running stream breaks, onState() calls
 * lose(), and a timer or the returning connection makes new attempts until one succeeds or the
 * deadline passes. Playback with nothing queued is paused by noteRendered() and continued by
 * resume(). The loop lock guards this state; m_paused alone is also read without it.
 */
#include "sound/PulseStream.h"

#include <algorithm>
#include <pulse/error.h>
#include <pulse/timeval.h>
#include <sys/time.h>

PulseStream::PulseStream(PulseContext& context, std::string name, Events events)
    : PulseStream(context, std::move(name), std::move(events), Recovery{}) {}

PulseStream::PulseStream(PulseContext& context, std::string name, Events events, Recovery recovery)
    : m_context(context)
    , m_name(std::move(name))
    , m_events(std::move(events))
    , m_recovery(recovery) {
    PulseContext::Lock lock(m_context);
    // A server that came back is worth an attempt at once, not at the next retry.
    m_observer = m_context.addObserver({.ready =
                                            [this] {
                                                // A stream that exists already belongs to an attempt
                                                // under way, so no second one is started.
                                                if (m_phase == Phase::recovering && !m_stream)
                                                    attempt();
                                            },
                                        .lost = {}});
}

PulseStream::~PulseStream() {
    PulseContext::Lock lock(m_context);
    // The observer, the timer and the stream callbacks all point to this object. They go under one
    // hold of the lock, so the loop thread cannot enter it in between.
    m_context.removeObserver(m_observer);
    cancelRetry();
    release();
    m_phase = Phase::idle;
}

std::optional<PulseStream::Error> PulseStream::startPlayback(const Setup& setup, RenderFunction render) {
    // Comes before the new functions are stored: once the old stream's callbacks are cut under the
    // lock, the loop thread no longer calls m_render or m_capture while they are replaced.
    stop();
    m_render = std::move(render);
    m_capture = nullptr;
    return start(PA_STREAM_PLAYBACK, setup);
}

std::optional<PulseStream::Error> PulseStream::startRecord(const Setup& setup, CaptureFunction capture) {
    stop();
    m_render = nullptr;
    m_capture = std::move(capture);
    return start(PA_STREAM_RECORD, setup);
}

bool PulseStream::isActive() const {
    PulseContext::Lock lock(m_context);
    // False while start() is still waiting; true during recovery, although no sound flows then.
    return m_phase == Phase::running || m_phase == Phase::recovering;
}

bool PulseStream::isRecovering() const {
    PulseContext::Lock lock(m_context);
    return m_phase == Phase::recovering;
}

std::optional<PulseStream::Error> PulseStream::start(pa_stream_direction_t direction, const Setup& setup) {
    // Zero channels would give frames of no bytes, by which the callbacks divide, and the upper
    // bound lets the count fit the std::uint8_t of the sample format.
    if (setup.sampleRateHz == 0 || setup.channels == 0 || setup.channels > PA_CHANNELS_MAX)
        return Error{PA_ERR_INVALID, PulseContext::errorText(PA_ERR_INVALID)};
    PulseContext::Lock lock(m_context);
    m_direction = direction;
    m_setup = setup;
    m_underruns = 0;
    std::string serverError;
    pa_context* context = m_context.readyContext(&serverError);
    if (!context)
        return Error{PA_ERR_CONNECTIONREFUSED, serverError};
    // In this phase onState() merely signals, so a failure reaches the caller as the return value
    // and not through the events as well.
    m_phase = Phase::starting;
    if (const int code = connect(context)) {
        m_phase = Phase::idle;
        return Error{code, PulseContext::errorText(code)};
    }
    pa_stream* stream = m_stream;
    // stop() may run on another thread while the wait has released the lock. m_stream is compared
    // first, so a stream released that way is not touched through the old pointer.
    const bool settled = m_context.waitUntil(
        [this, stream] { return m_stream != stream || pa_stream_get_state(stream) != PA_STREAM_CREATING; },
        kStartTimeout);
    if (!settled || m_stream != stream || pa_stream_get_state(stream) != PA_STREAM_READY) {
        // libpulse's error code may be 0 even though the stream did not come up; the fallback
        // below keeps an Error from carrying the code for success.
        const int code = settled ? pa_context_errno(context) : int(PA_ERR_TIMEOUT);
        release();
        m_phase = Phase::idle;
        return Error{code ? code : int(PA_ERR_UNKNOWN),
                     PulseContext::errorText(code ? code : PA_ERR_UNKNOWN)};
    }
    m_phase = Phase::running;
    return std::nullopt;
}

// Creates the stream from m_setup and sends the request to connect it. Returning 0 means the
// request went out; whether the server accepts it shows later in onState(). On an error code
// m_stream is null again, so attempt() can try anew.
int PulseStream::connect(pa_context* context) {
    const pa_sample_spec sampleFormat{PA_SAMPLE_FLOAT32NE, m_setup.sampleRateHz,
                                      std::uint8_t(m_setup.channels)};
    pa_channel_map map;
    pa_channel_map_init_extend(&map, sampleFormat.channels, PA_CHANNEL_MAP_DEFAULT);
    m_stream = pa_stream_new(context, m_name.c_str(), &sampleFormat, &map);
    if (!m_stream)
        return pa_context_errno(context);
    pa_stream_set_state_callback(m_stream, onState, this);

    // Unset, the server buffers about 2 s; speech on a call wants tens of milliseconds.
    const pa_usec_t fragmentUs = pa_usec_t(kFragmentMs) * 1000;
    pa_buffer_attr attributes;
    attributes.maxlength = std::uint32_t(-1);
    attributes.prebuf = std::uint32_t(-1);
    attributes.tlength = std::uint32_t(pa_usec_to_bytes(pa_usec_t(kPlaybackTargetMs) * 1000, &sampleFormat));
    // Without this the subtraction below could reach zero, or go negative and wrap in the unsigned
    // type.
    static_assert(kPlaybackTargetMs > 2 * kDeviceLatencyMs);
    // The target equals two requests plus twice the device latency. Were the target 60 ms and the
    // device latency 10 ms, a request would be (60 - 20) / 2 = 20 ms. With
    // PA_STREAM_ADJUST_LATENCY, PulseAudio gives the device half of what two requests leave of the
    // target: (60 - 40) / 2 = 10 ms.
    const pa_usec_t minreqUs = pa_usec_t(kPlaybackTargetMs - 2 * kDeviceLatencyMs) * 1000 / 2;
    attributes.minreq = std::uint32_t(pa_usec_to_bytes(minreqUs, &sampleFormat));
    attributes.fragsize = std::uint32_t(pa_usec_to_bytes(fragmentUs, &sampleFormat));
    int flags = PA_STREAM_ADJUST_LATENCY;
    if (m_setup.pinned)
        flags |= PA_STREAM_DONT_MOVE;
    const char* device = m_setup.device.empty() ? nullptr : m_setup.device.c_str();
    int result = 0;
    if (m_direction == PA_STREAM_PLAYBACK) {
        // The callbacks are in place before connecting, so the server's first request finds them.
        pa_stream_set_write_callback(m_stream, onWrite, this);
        pa_stream_set_underflow_callback(m_stream, onUnderflow, this);
        result = pa_stream_connect_playback(m_stream, device, &attributes, pa_stream_flags_t(flags), nullptr,
                                            nullptr);
    } else {
        pa_stream_set_read_callback(m_stream, onRead, this);
        // libpulse accepts this only before the stream is connected. It narrows the recording to a
        // single sink input of the monitored sink.
        if (m_setup.monitoredSinkInput != PA_INVALID_INDEX)
            pa_stream_set_monitor_stream(m_stream, m_setup.monitoredSinkInput);
        result = pa_stream_connect_record(m_stream, device, &attributes, pa_stream_flags_t(flags));
    }
    if (result < 0) {
        const int code = pa_context_errno(context);
        release();
        return code ? code : int(PA_ERR_UNKNOWN);
    }
    return 0;
}

void PulseStream::stop() {
    // Callbacks run with this lock held, so none is running once it is taken, and none follows
    // after release(). No event is sent.
    PulseContext::Lock lock(m_context);
    cancelRetry();
    release();
    m_phase = Phase::idle;
}

void PulseStream::resume() {
    // The common case, not paused, costs one atomic read and no lock. Call this after queuing
    // audio: noteRendered() relies on that order.
    if (!m_paused.load())
        return;
    PulseContext::Lock lock(m_context);
    // Another thread may have resumed while this one waited for the lock; the exchange lets a
    // single caller uncork and refill.
    if (!m_paused.exchange(false))
        return;
    m_idleFrames = 0;
    if (m_stream && pa_stream_get_state(m_stream) == PA_STREAM_READY) {
        if (pa_operation* operation = pa_stream_cork(m_stream, 0, nullptr, nullptr))
            pa_operation_unref(operation);
        fillAfterPause();
    }
}

void PulseStream::fillAfterPause() {
    const size_t frameBytes = size_t(m_setup.channels) * sizeof(float);
    const size_t writable = pa_stream_writable_size(m_stream);
    if (writable == size_t(-1) || writable < frameBytes)
        return;
    // Silence first and the queued audio at the end of what the server asked for: the server holds as
    // much as it asked for, as before, but the speech starts that much sooner than behind all of it.
    m_leadSilence = std::max<std::int64_t>(std::int64_t(writable / frameBytes) - m_setup.queued(), 0);
    // Requests that came during the pause were left unanswered, so they are served here. This
    // means m_render also runs on the thread that called resume(), under the lock.
    onWrite(m_stream, writable, this);
    // onWrite() may return early; a remainder left here would put silence in front of later
    // speech.
    m_leadSilence = 0;
    // Less than the server's start threshold may be queued now; it plays at once all the same.
    if (pa_operation* operation = pa_stream_trigger(m_stream, nullptr, nullptr))
        pa_operation_unref(operation);
}

// May be called with no stream. It leaves m_phase alone, so the caller sets the phase that
// follows.
void PulseStream::release() {
    // A new stream starts playing.
    m_paused.store(false);
    m_idleFrames = 0;
    if (!m_stream)
        return;
    // Callbacks are cut first, so none runs on a stream being torn down.
    pa_stream_set_state_callback(m_stream, nullptr, nullptr);
    pa_stream_set_write_callback(m_stream, nullptr, nullptr);
    pa_stream_set_underflow_callback(m_stream, nullptr, nullptr);
    pa_stream_set_read_callback(m_stream, nullptr, nullptr);
    if (PA_STREAM_IS_GOOD(pa_stream_get_state(m_stream)))
        pa_stream_disconnect(m_stream);
    pa_stream_unref(m_stream);
    m_stream = nullptr;
}

void PulseStream::onState(pa_stream* stream, void* userdata) {
    auto* self = static_cast<PulseStream*>(userdata);
    // Wakes start(), which waits for the stream to leave the creating state.
    self->m_context.signal();
    const pa_stream_state_t state = pa_stream_get_state(stream);
    if (self->m_phase == Phase::running && !PA_STREAM_IS_GOOD(state)) {
        const int code = pa_context_errno(pa_stream_get_context(stream));
        self->lose(code ? code : int(PA_ERR_KILLED));
    } else if (self->m_phase == Phase::recovering && state == PA_STREAM_READY) {
        // Ends the retries, and with them the check of the deadline, before the owner hears of the
        // recovery.
        self->cancelRetry();
        self->m_phase = Phase::running;
        if (self->m_events.recovered)
            self->m_events.recovered();
    } else if (self->m_phase == Phase::recovering && !PA_STREAM_IS_GOOD(state)) {
        // This attempt failed (device not back yet); the next retry makes another.
        const int code = pa_context_errno(pa_stream_get_context(stream));
        if (code)
            self->m_lastError = {code, PulseContext::errorText(code)};
        // Clears m_stream, without which attempt() would do nothing. The retry timer stays armed.
        self->release();
    }
}

void PulseStream::lose(int code) {
    // libpulse holds its own reference while it runs this stream's callback, so releasing is safe here.
    release();
    m_lastError = {code, PulseContext::errorText(code)};
    if (!m_recovery.enabled) {
        giveUp();
        return;
    }
    m_phase = Phase::recovering;
    // Measured on the steady clock, so setting the system time does not stretch or shorten the
    // window.
    m_deadline = std::chrono::steady_clock::now() + m_recovery.window;
    if (m_events.lost)
        m_events.lost(m_lastError.message);
    scheduleRetry();
}

// The phase is idle before `failed` is called, so the owner already finds the stream inactive
// there.
void PulseStream::giveUp() {
    cancelRetry();
    release();
    m_phase = Phase::idle;
    if (m_events.failed)
        m_events.failed(m_lastError);
}

void PulseStream::attempt() {
    if (m_stream)
        return;
    pa_context* context = m_context.contextIfReady();
    // Without a connection there is nothing to attach a stream to. Once it is up, the observer
    // from the constructor calls this again, without waiting for the timer.
    if (!context) {
        m_context.reconnect();
        return;
    }
    if (const int code = connect(context))
        m_lastError = {code, PulseContext::errorText(code)};
}

void PulseStream::scheduleRetry() {
    // The timer fires once, so onRetry() calls this again after each attempt; freeing the old
    // event first keeps at most one.
    cancelRetry();
    timeval when{};
    pa_gettimeofday(&when);
    pa_timeval_add(&when, pa_usec_t(std::chrono::microseconds(m_recovery.retryInterval).count()));
    m_retry = m_context.api()->time_new(m_context.api(), &when, onRetry, this);
}

void PulseStream::cancelRetry() {
    if (!m_retry)
        return;
    m_context.api()->time_free(m_retry);
    m_retry = nullptr;
}

void PulseStream::onRetry(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* userdata) {
    auto* self = static_cast<PulseStream*>(userdata);
    if (self->m_phase != Phase::recovering)
        return;
    // Checked at retries only. With a window of 2.5 s and an interval of 1 s, the timer would try
    // at 1 s and 2 s and give up at 3 s, cutting off an attempt still under way.
    if (std::chrono::steady_clock::now() >= self->m_deadline) {
        self->giveUp();
        return;
    }
    self->attempt();
    self->scheduleRetry();
}

void PulseStream::onUnderflow(pa_stream*, void* userdata) {
    auto* self = static_cast<PulseStream*>(userdata);
    // Reset by start() alone, so the count runs on across recoveries.
    ++self->m_underruns;
    if (self->m_events.underrun)
        self->m_events.underrun(self->m_underruns);
}

void PulseStream::onWrite(pa_stream* stream, size_t bytes, void* userdata) {
    auto* self = static_cast<PulseStream*>(userdata);
    const size_t frameBytes = size_t(self->m_setup.channels) * sizeof(float);
    // Paused, what the server asks for waits for resume(): silence written now would play ahead of the
    // next speech.
    while (bytes >= frameBytes && !self->m_paused.load()) {
        // libpulse may lower `chunk` to the buffer it can offer, so a request can take several
        // rounds. The cap bounds how much m_render is asked for at once.
        size_t chunk = std::min(bytes, size_t(kMaxRenderFrames) * frameBytes);
        void* data = nullptr;
        if (pa_stream_begin_write(stream, &data, &chunk) < 0 || !data)
            return;
        const std::int64_t frames = std::int64_t(chunk / frameBytes);
        // A buffer begun has to be written or cancelled; one smaller than a frame cannot be used.
        if (frames == 0) {
            pa_stream_cancel_write(stream);
            return;
        }
        auto* samples = static_cast<float*>(data);
        const std::int64_t lead = std::min(frames, self->m_leadSilence);
        std::fill_n(samples, lead * self->m_setup.channels, 0.0f);
        self->m_leadSilence -= lead;
        // m_render has to fill all the frames it is asked for: the whole chunk is written whatever
        // it did.
        if (frames > lead)
            self->m_render(samples + lead * self->m_setup.channels, frames - lead);
        if (pa_stream_write(stream, data, size_t(frames) * frameBytes, nullptr, 0, PA_SEEK_RELATIVE) < 0)
            return;
        bytes -= size_t(frames) * frameBytes;
        // May pause the stream, which ends the loop and leaves the rest of the request to
        // resume().
        self->noteRendered(stream, frames);
    }
}

void PulseStream::noteRendered(pa_stream* stream, std::int64_t frames) {
    // Without a way to ask what is queued, silence cannot be told from audio, so such a stream
    // keeps running.
    if (!m_setup.queued || m_paused.load())
        return;
    if (m_setup.queued() > 0) {
        m_idleFrames = 0;
        return;
    }
    m_idleFrames += frames;
    // At 48,000 Hz, a kIdlePauseMs of 500 would mean 24,000 frames in a row with an empty queue.
    // Audio found in the queue restarts the count.
    if (m_idleFrames < std::int64_t(m_setup.sampleRateHz) * kIdlePauseMs / 1000)
        return;
    // Some servers grant more than the target asked for: all the server holds must be silence.
    if (const pa_buffer_attr* granted = pa_stream_get_buffer_attr(stream);
        granted && m_idleFrames < std::int64_t(granted->tlength / (m_setup.channels * sizeof(float))))
        return;
    // Flag first, then look again: audio queued in between is either seen here or its resume() sees
    // the flag.
    m_paused.store(true);
    if (m_setup.queued() > 0) {
        m_paused.store(false);
        m_idleFrames = 0;
        return;
    }
    // This runs under the loop lock, and resume() uncorks under it too, so its request reaches the
    // server after this one and the stream does not stay corked.
    if (pa_operation* operation = pa_stream_cork(stream, 1, nullptr, nullptr))
        pa_operation_unref(operation);
    // The silence it holds goes: what is queued next plays as soon as the device can, not after it.
    if (pa_operation* operation = pa_stream_flush(stream, nullptr, nullptr))
        pa_operation_unref(operation);
}

void PulseStream::onRead(pa_stream* stream, size_t readable, void* userdata) {
    auto* self = static_cast<PulseStream*>(userdata);
    const size_t frameBytes = size_t(self->m_setup.channels) * sizeof(float);
    // The size arrives in bytes and is passed on in frames: 3840 bytes of stereo float are 480
    // frames.
    takeReadable(stream, readable, [self, frameBytes](const void* data, size_t bytes) {
        // A hole (data null) carries no samples; it is only dropped.
        if (data && self->m_capture)
            self->m_capture(static_cast<const float*>(data), std::int64_t(bytes / frameBytes));
    });
}

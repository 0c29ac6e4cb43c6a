#include "audio-host/PulseCaptureBackend.h"

#include "audio-host/StaleCaptureSinks.h"
#include "sound/PulseStream.h"

#include <algorithm>
#include <fstream>
#include <random>
#include <unistd.h>

namespace {

constexpr int kMaxMoveAttempts = 3;
constexpr int kMaxMonitorFailures = 3;

std::string randomHex32() {
    std::random_device random;
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (int i = 0; i < 32; ++i)
        text += kDigits[random() % 16];
    return text;
}

} // namespace

PulseCaptureBackend::PulseCaptureBackend() {
    PulseContext::Observer observer;
    observer.lost = [this](const std::string&) {
        if (!m_started)
            return;
        m_started = false;
        if (m_lost)
            m_lost();
    };
    PulseContext::Lock lock(m_context);
    m_observer = m_context.addObserver(std::move(observer));
}

PulseCaptureBackend::~PulseCaptureBackend() {
    stop();
}

bool PulseCaptureBackend::open() {
    PulseContext::Lock lock(m_context);
    std::string error;
    if (!m_context.readyContext(&error))
        return false;
    StaleCaptureSinks::clean(m_control);
    return true;
}

std::vector<pid_t> PulseCaptureBackend::processesWithAudio(const std::vector<pid_t>& pids) {
    std::vector<PulseClient> clients;
    {
        PulseContext::Lock lock(m_context);
        clients = m_control.clients();
    }
    std::vector<pid_t> result;
    for (const pid_t pid : pids)
        if (std::any_of(clients.begin(), clients.end(), [pid](const PulseClient& c) { return c.pid == pid; }))
            result.push_back(pid);
    return result;
}

CaptureBackend::Result PulseCaptureBackend::prepare(const CaptureSelection& selection, bool muteOriginal) {
    PulseContext::Lock lock(m_context);
    m_selection = selection;
    m_mute = muteOriginal;
    return prepareLocked();
}

CaptureBackend::Result PulseCaptureBackend::prepareLocked() {
    // Told of changes before the sinks and clients are listed: a device or a program that comes in between
    // (a server that has just started is still adding its devices) is in the list or in an event.
    pa_context* context = m_context.contextIfReady();
    if (!context)
        return Result::ActivationFailed;
    pa_context_set_subscribe_callback(context, onSubscription, this);
    const auto mask = static_cast<pa_subscription_mask_t>(
        PA_SUBSCRIPTION_MASK_SINK_INPUT | PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_CLIENT);
    if (!m_control.subscribe(mask))
        return Result::ActivationFailed;
    if (m_mute) {
        m_captureSinkName = std::string(StaleCaptureSinks::kNamePrefix) + randomHex32();
        m_journal = std::make_unique<CaptureSinkJournal>(m_captureSinkName);
        const std::string arguments = "sink_name=" + m_captureSinkName +
                                      " sink_properties='device.description=Orvanta_Capture " +
                                      PulseControl::kHostPidProperty + "=" + std::to_string(::getpid()) + "'";
        const auto module = m_control.loadModule("module-null-sink", arguments);
        if (!module)
            return Result::ActivationFailed;
        m_captureModule = *module;
    }
    for (const PulseSink& sink : m_control.sinks()) {
        m_sinks[sink.index] = sink;
        if (m_mute && sink.name == m_captureSinkName)
            m_captureSink = sink.index;
    }
    if (m_mute && m_captureSink == PA_INVALID_INDEX)
        return Result::ActivationFailed;
    if (m_mute && m_originalLevel > 0) {
        // Not fatal: without it the original is only muted.
        const auto loopback = m_control.loadModule(
            "module-loopback", OriginalLoopback::moduleArguments(m_captureSinkName + ".monitor", ::getpid()));
        m_loopbackModule = loopback.value_or(PA_INVALID_INDEX);
    }
    for (const PulseClient& client : m_control.clients())
        m_clientPids[client.index] = client.pid;
    return Result::Ok;
}

CaptureBackend::Result PulseCaptureBackend::start(Consumer consumer, LostHandler lost) {
    PulseContext::Lock lock(m_context);
    m_consumer = std::move(consumer);
    m_lost = std::move(lost);
    return startLocked();
}

CaptureBackend::Result PulseCaptureBackend::startLocked() {
    if (m_mute &&
        !openRecord(m_captureSinkName + ".monitor", PA_INVALID_INDEX, m_sinks[m_captureSink].channelMap))
        return Result::InitializeFailed;
    m_started = true;
    for (const PulseSinkInput& input : m_control.sinkInputs())
        handleSinkInput(input);
    return Result::Ok;
}

CaptureBackend::Result PulseCaptureBackend::recover(std::chrono::milliseconds timeout) {
    PulseContext::Lock lock(m_context);
    m_started = false;
    closeAllRecords();
    releaseClosed();
    m_tracked.clear();
    m_passedOver.clear();
    m_sinks.clear();
    m_clientPids.clear();
    m_captureSink = PA_INVALID_INDEX;
    m_captureModule = PA_INVALID_INDEX;
    m_loopbackModule = PA_INVALID_INDEX;
    m_leveledLoopbacks.clear();
    m_loopbackInput = PA_INVALID_INDEX;
    m_originalSink.clear();
    m_loopbackSentTo.clear();
    // A context that failed is replaced by a fresh one here.
    std::string error;
    if (!m_context.readyContext(&error, timeout))
        return Result::ActivationFailed;
    // Our earlier capture sink, if the server kept it, still holds streams: send them home first.
    StaleCaptureSinks::clean(m_control, true);
    if (m_journal)
        m_journal->remove();
    const Result prepared = prepareLocked();
    if (prepared != Result::Ok)
        return prepared;
    return startLocked();
}

void PulseCaptureBackend::stop() {
    if (m_stopped)
        return;
    m_stopped = true;
    PulseContext::Lock lock(m_context);
    m_context.removeObserver(m_observer);
    m_started = false;
    // A context that failed sends no events any more; a ready one is told to stop.
    pa_context* context = m_context.contextIfReady();
    if (context)
        pa_context_set_subscribe_callback(context, nullptr, nullptr);
    closeAllRecords();
    releaseClosed();
    if (context) {
        for (const auto& [sinkInput, tracked] : m_tracked) {
            if (tracked.moveAttempts == 0)
                continue;
            if (!m_control.moveSinkInput(sinkInput, tracked.originSink))
                m_control.moveSinkInput(sinkInput, std::string("@DEFAULT_SINK@"));
        }
        if (m_loopbackModule != PA_INVALID_INDEX)
            m_control.unloadModule(m_loopbackModule);
        if (m_captureModule != PA_INVALID_INDEX)
            m_control.unloadModule(m_captureModule);
    }
    if (m_journal)
        m_journal->remove();
    m_tracked.clear();
    m_passedOver.clear();
}

void PulseCaptureBackend::closeAllRecords() {
    const std::vector<pa_stream*> open = m_open;
    for (pa_stream* stream : open)
        closeRecord(stream);
    m_mixer.clear();
}

void PulseCaptureBackend::releaseClosed() {
    for (pa_stream* stream : m_closed)
        pa_stream_unref(stream);
    m_closed.clear();
}

void PulseCaptureBackend::onSubscription(pa_context*, pa_subscription_event_type_t type, std::uint32_t index,
                                         void* self) {
    auto* backend = static_cast<PulseCaptureBackend*>(self);
    const auto facility = type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
    const auto kind = type & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
    pa_context* context = backend->m_context.contextIfReady();
    if (!context)
        return;
    // Sinks and clients are followed from the subscription on; streams once the capture has started (it
    // lists them then).
    if (facility == PA_SUBSCRIPTION_EVENT_SINK_INPUT) {
        if (!backend->m_started)
            return;
        if (kind == PA_SUBSCRIPTION_EVENT_REMOVE)
            backend->forget(index);
        else
            backend->requestSinkInput(index);
    } else if (facility == PA_SUBSCRIPTION_EVENT_SINK) {
        if (kind == PA_SUBSCRIPTION_EVENT_REMOVE) {
            backend->m_sinks.erase(index);
            return;
        }
        auto callback = [](pa_context*, const pa_sink_info* info, int eol, void* userdata) {
            if (!eol && info)
                static_cast<PulseCaptureBackend*>(userdata)->handleSink(PulseControl::sinkFrom(*info));
        };
        if (pa_operation* op = pa_context_get_sink_info_by_index(context, index, callback, backend))
            pa_operation_unref(op);
    } else if (facility == PA_SUBSCRIPTION_EVENT_CLIENT) {
        if (kind == PA_SUBSCRIPTION_EVENT_REMOVE) {
            backend->m_clientPids.erase(index);
            return;
        }
        auto callback = [](pa_context*, const pa_client_info* info, int eol, void* userdata) {
            if (!eol && info)
                static_cast<PulseCaptureBackend*>(userdata)->m_clientPids[info->index] =
                    PulseControl::pidProperty(info->proplist);
        };
        if (pa_operation* op = pa_context_get_client_info(context, index, callback, backend))
            pa_operation_unref(op);
    }
}

void PulseCaptureBackend::requestSinkInput(std::uint32_t index) {
    auto callback = [](pa_context*, const pa_sink_input_info* info, int eol, void* userdata) {
        auto* backend = static_cast<PulseCaptureBackend*>(userdata);
        if (!eol && info && backend->m_started)
            backend->handleSinkInput(PulseControl::sinkInputFrom(*info));
    };
    pa_context* context = m_context.contextIfReady();
    if (!context)
        return;
    if (pa_operation* op = pa_context_get_sink_input_info(context, index, callback, this))
        pa_operation_unref(op);
}

void PulseCaptureBackend::handleSink(const PulseSink& sink) {
    m_sinks[sink.index] = sink;
    if (!m_started)
        return;
    // A stream seen on this sink before the sink was known has no monitor yet.
    for (auto& [sinkInput, tracked] : m_tracked)
        if (tracked.sink == sink.index && !tracked.monitor && !tracked.moved && !tracked.moving)
            attachMonitor(sinkInput, tracked);
}

std::string PulseCaptureBackend::sinkName(std::uint32_t index) const {
    const auto sink = m_sinks.find(index);
    return sink == m_sinks.end() ? std::string() : sink->second.name;
}

void PulseCaptureBackend::handleSinkInput(PulseSinkInput input) {
    releaseClosed();
    if (m_loopbackModule != PA_INVALID_INDEX && input.ownerModule == m_loopbackModule) {
        if (m_leveledLoopbacks.insert(input.index).second) {
            if (pa_context* context = m_context.contextIfReady())
                OriginalLoopback::setVolume(context, input.index, input.channels, m_originalLevel);
        }
        if (m_loopbackInput != input.index) {
            m_loopbackInput = input.index;
            m_loopbackSentTo.clear();
        }
        followOriginal();
        return;
    }

    const auto known = m_tracked.find(input.index);
    if (known != m_tracked.end()) {
        Tracked& tracked = known->second;
        if (tracked.moving)
            return;
        if (tracked.moved) {
            if (input.sink == m_captureSink)
                return;
            // Someone (the session manager, the user) routed the stream elsewhere: it now belongs there,
            // and it is taken back while the capture lasts.
            tracked.moved = false;
            tracked.sink = input.sink;
            const std::string name = sinkName(input.sink);
            if (!name.empty())
                tracked.originSink = name;
            saveJournal();
            if (tracked.moveAttempts < kMaxMoveAttempts)
                moveIn(input.index, tracked);
            else
                attachMonitor(input.index, tracked);
            return;
        }
        if (tracked.monitor == nullptr || tracked.sink != input.sink) {
            if (tracked.sink != input.sink)
                tracked.monitorFailures = 0; // a new sink is a new chance
            tracked.sink = input.sink;
            if (tracked.monitor)
                closeRecord(tracked.monitor);
            tracked.monitor = nullptr;
            attachMonitor(input.index, tracked);
        }
        return;
    }

    const std::string name = sinkName(input.sink);
    if (input.sink == m_captureSink || name.rfind(StaleCaptureSinks::kNamePrefix, 0) == 0)
        return;
    pid_t pid = input.pid;
    if (pid <= 0) {
        const auto client = m_clientPids.find(input.client);
        if (client != m_clientPids.end())
            pid = client->second;
    }
    // Judged once per stream and process: a process never joins a tree it was not in (an orphan is
    // adopted upwards), and the tree is all of /proc, read on this audio thread, where every cork or
    // volume change of another stream (our own headphones' several a second) would read it again.
    const auto passedOver = m_passedOver.find(input.index);
    if (passedOver != m_passedOver.end() && passedOver->second == pid)
        return;
    if (!m_selection->includes(pid, m_selection->currentTree())) {
        m_passedOver[input.index] = pid;
        return;
    }
    m_passedOver.erase(input.index);
    Tracked& tracked = m_tracked[input.index];
    tracked.sink = input.sink;
    tracked.originSink = name;
    if (m_mute)
        moveIn(input.index, tracked);
    else
        attachMonitor(input.index, tracked);
}

void PulseCaptureBackend::followOriginal() {
    if (m_loopbackInput == PA_INVALID_INDEX || m_originalSink.empty() || m_originalSink == m_loopbackSentTo)
        return;
    pa_context* context = m_context.contextIfReady();
    if (!context)
        return;
    m_loopbackSentTo = m_originalSink;
    // Not checked: should the sink be gone by now, the loopback plays on where it is.
    if (pa_operation* op = pa_context_move_sink_input_by_name(context, m_loopbackInput,
                                                              m_originalSink.c_str(), nullptr, nullptr))
        pa_operation_unref(op);
}

void PulseCaptureBackend::moveIn(std::uint32_t sinkInput, Tracked& tracked) {
    // The original moves first, so what the stream plays once in the capture sink is heard where it was.
    if (!tracked.originSink.empty()) {
        m_originalSink = tracked.originSink;
        followOriginal();
    }
    ++tracked.moveAttempts;
    tracked.moving = true;
    saveJournal();
    struct Move {
        PulseCaptureBackend* backend;
        std::uint32_t sinkInput;
    };
    auto callback = [](pa_context*, int success, void* userdata) {
        std::unique_ptr<Move> move(static_cast<Move*>(userdata));
        PulseCaptureBackend* backend = move->backend;
        if (!backend->m_started)
            return;
        const auto tracked = backend->m_tracked.find(move->sinkInput);
        if (tracked == backend->m_tracked.end())
            return;
        tracked->second.moving = false;
        if (success) {
            tracked->second.moved = true;
            return;
        }
        // Not movable (or gone): capture it where it plays, unmuted.
        backend->attachMonitor(move->sinkInput, tracked->second);
    };
    pa_context* context = m_context.contextIfReady();
    auto* move = new Move{this, sinkInput};
    pa_operation* op =
        context ? pa_context_move_sink_input_by_index(context, sinkInput, m_captureSink, callback, move)
                : nullptr;
    if (op) {
        pa_operation_unref(op);
        return;
    }
    delete move;
    tracked.moving = false;
    attachMonitor(sinkInput, tracked);
}

void PulseCaptureBackend::attachMonitor(std::uint32_t sinkInput, Tracked& tracked) {
    if (tracked.monitor || tracked.monitorFailures >= kMaxMonitorFailures)
        return;
    const auto sink = m_sinks.find(tracked.sink);
    if (sink == m_sinks.end())
        return;
    tracked.monitorRunning = false;
    tracked.monitor =
        openRecord(std::to_string(sink->second.monitorSource), sinkInput, sink->second.channelMap);
    if (!tracked.monitor)
        ++tracked.monitorFailures;
}

pa_stream* PulseCaptureBackend::openRecord(const std::string& device, std::uint32_t monitoredSinkInput,
                                           const pa_channel_map& channels) {
    // Recorded in the sink's own channel layout and averaged here: asked for mono, PipeWire sums the
    // channels at -3 dB each (3 dB too loud, clipping loud meetings) where PulseAudio averages them.
    pa_channel_map map = channels;
    if (!pa_channel_map_valid(&map))
        pa_channel_map_init_mono(&map);
    const pa_sample_spec sampleFormat{PA_SAMPLE_FLOAT32LE, kSampleRateHz, map.channels};
    pa_proplist* properties = pa_proplist_new();
    pa_proplist_sets(properties, PA_PROP_MEDIA_NAME, "Orvanta capture");
    pa_context* context = m_context.contextIfReady();
    pa_stream* stream =
        context ? pa_stream_new_with_proplist(context, "Orvanta capture", &sampleFormat, &map, properties)
                : nullptr;
    pa_proplist_free(properties);
    if (!stream)
        return nullptr;
    if (monitoredSinkInput != PA_INVALID_INDEX)
        pa_stream_set_monitor_stream(stream, monitoredSinkInput);
    pa_stream_set_read_callback(stream, onRead, this);
    pa_stream_set_state_callback(stream, onStreamState, this);
    pa_buffer_attr attributes;
    attributes.maxlength = static_cast<std::uint32_t>(-1);
    attributes.tlength = static_cast<std::uint32_t>(-1);
    attributes.prebuf = static_cast<std::uint32_t>(-1);
    attributes.minreq = static_cast<std::uint32_t>(-1);
    attributes.fragsize = static_cast<std::uint32_t>(kFragmentFrames * sizeof(float) * map.channels);
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_DONT_MOVE);
    if (pa_stream_connect_record(stream, device.c_str(), &attributes, flags) < 0) {
        pa_stream_set_read_callback(stream, nullptr, nullptr);
        pa_stream_set_state_callback(stream, nullptr, nullptr);
        pa_stream_unref(stream);
        return nullptr;
    }
    m_open.push_back(stream);
    m_mixer.add(stream);
    return stream;
}

void PulseCaptureBackend::closeRecord(pa_stream* stream) {
    const auto open = std::find(m_open.begin(), m_open.end(), stream);
    if (open == m_open.end())
        return;
    m_open.erase(open);
    m_mixer.remove(stream);
    pa_stream_set_read_callback(stream, nullptr, nullptr);
    pa_stream_set_state_callback(stream, nullptr, nullptr);
    if (PA_STREAM_IS_GOOD(pa_stream_get_state(stream)))
        pa_stream_disconnect(stream);
    m_closed.push_back(stream);
}

void PulseCaptureBackend::forget(std::uint32_t sinkInput) {
    m_passedOver.erase(sinkInput);
    const auto tracked = m_tracked.find(sinkInput);
    if (tracked == m_tracked.end())
        return;
    if (tracked->second.monitor)
        closeRecord(tracked->second.monitor);
    const bool wasMoved = tracked->second.moveAttempts > 0;
    m_tracked.erase(tracked);
    if (wasMoved)
        saveJournal();
    mix();
}

void PulseCaptureBackend::saveJournal() {
    if (!m_journal)
        return;
    std::map<std::uint32_t, std::string> origins;
    for (const auto& [sinkInput, tracked] : m_tracked)
        if (tracked.moveAttempts > 0)
            origins[sinkInput] = tracked.originSink;
    m_journal->save(origins);
}

void PulseCaptureBackend::onStreamState(pa_stream* stream, void* self) {
    auto* backend = static_cast<PulseCaptureBackend*>(self);
    const pa_stream_state_t state = pa_stream_get_state(stream);
    if (state == PA_STREAM_READY) {
        for (auto& [sinkInput, tracked] : backend->m_tracked) {
            if (tracked.monitor == stream) {
                tracked.monitorRunning = true;
                tracked.monitorFailures = 0;
            }
        }
        return;
    }
    if (state != PA_STREAM_FAILED && state != PA_STREAM_TERMINATED)
        return;
    // The server ends a per-stream monitor when its stream moves or ends; the next sink input event
    // (or the lookup below) attaches a new one where the stream plays now.
    std::uint32_t owner = PA_INVALID_INDEX;
    for (auto& [sinkInput, tracked] : backend->m_tracked) {
        if (tracked.monitor == stream) {
            tracked.monitor = nullptr;
            if (!tracked.monitorRunning)
                ++tracked.monitorFailures;
            owner = sinkInput;
        }
    }
    backend->closeRecord(stream);
    if (owner != PA_INVALID_INDEX && backend->m_started)
        backend->requestSinkInput(owner);
}

void PulseCaptureBackend::onRead(pa_stream* stream, std::size_t readable, void* self) {
    auto* backend = static_cast<PulseCaptureBackend*>(self);
    const unsigned channels = pa_stream_get_sample_spec(stream)->channels;
    const std::size_t frameBytes = sizeof(float) * channels;
    PulseStream::takeReadable(stream, readable, [&](const void* data, std::size_t bytes) {
        backend->m_mixer.append(stream, static_cast<const float*>(data), bytes / frameBytes, channels);
    });
    backend->mix();
}

void PulseCaptureBackend::mix() {
    if (m_consumer)
        m_mixer.mix(m_consumer, StreamMixer::Clock::now());
}

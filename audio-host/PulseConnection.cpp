#include "PulseConnection.h"

#include <cstdlib>

namespace {

template <typename Item> struct Collected {
    PulseConnection* connection;
    std::vector<Item> items;
};

// The callback of one list query: converts each entry and wakes the waiting caller after the last.
template <typename Item, typename Info, Item (*convert)(const Info&)>
void collect(pa_context*, const Info* info, int eol, void* userdata) {
    auto* collected = static_cast<Collected<Item>*>(userdata);
    if (eol || !info) {
        collected->connection->signal();
        return;
    }
    collected->items.push_back(convert(*info));
}

std::string property(const pa_proplist* properties, const char* key) {
    const char* value = properties ? pa_proplist_gets(properties, key) : nullptr;
    return value ? std::string(value) : std::string();
}

void signalOnTimeout(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* userdata) {
    static_cast<PulseConnection*>(userdata)->signal();
}

struct SuccessReply {
    PulseConnection* connection;
    bool succeeded = false;
};

void onSuccess(pa_context*, int success, void* userdata) {
    auto* reply = static_cast<SuccessReply*>(userdata);
    reply->succeeded = success != 0;
    reply->connection->signal();
}

} // namespace

PulseConnection::Lock::Lock(PulseConnection& connection)
    : m_loop(connection.m_loop) {
    pa_threaded_mainloop_lock(m_loop);
}

PulseConnection::Lock::~Lock() {
    pa_threaded_mainloop_unlock(m_loop);
}

PulseConnection::PulseConnection()
    : m_loop(pa_threaded_mainloop_new()) {
    pa_threaded_mainloop_set_name(m_loop, "orvanta-pulse");
}

PulseConnection::~PulseConnection() {
    close();
    pa_threaded_mainloop_free(m_loop);
}

void PulseConnection::onState(pa_context* context, void* self) {
    auto* connection = static_cast<PulseConnection*>(self);
    const pa_context_state_t state = pa_context_get_state(context);
    if (state == PA_CONTEXT_READY)
        connection->m_ready = true;
    // A restarted or killed server fails the context; nothing else tells the clients.
    if (!PA_CONTEXT_IS_GOOD(state) && connection->m_ready) {
        connection->m_ready = false;
        if (connection->m_onLost)
            connection->m_onLost();
    }
    connection->signal();
}

void PulseConnection::dropContext() {
    if (!m_context)
        return;
    pa_context_set_state_callback(m_context, nullptr, nullptr);
    pa_context_set_subscribe_callback(m_context, nullptr, nullptr);
    pa_context_disconnect(m_context);
    pa_context_unref(m_context);
    m_context = nullptr;
    m_ready = false;
}

bool PulseConnection::connect(const std::string& clientName, std::chrono::milliseconds timeout) {
    if (!m_running) {
        if (pa_threaded_mainloop_start(m_loop) < 0)
            return false;
        m_running = true;
    }
    Lock lock(*this);
    dropContext();
    pa_proplist* properties = pa_proplist_new();
    pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, clientName.c_str());
    pa_proplist_sets(properties, PA_PROP_APPLICATION_ID, "orvanta-audio-host");
    m_context =
        pa_context_new_with_proplist(pa_threaded_mainloop_get_api(m_loop), clientName.c_str(), properties);
    pa_proplist_free(properties);
    if (!m_context)
        return false;
    pa_context_set_state_callback(m_context, onState, this);
    if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        dropContext();
        return false;
    }
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(m_loop);
    struct timeval deadline;
    pa_timeval_add(pa_gettimeofday(&deadline), static_cast<pa_usec_t>(timeout.count()) * PA_USEC_PER_MSEC);
    pa_time_event* timer = api->time_new(api, &deadline, signalOnTimeout, this);
    bool ready = false;
    for (;;) {
        const pa_context_state_t state = pa_context_get_state(m_context);
        if (state == PA_CONTEXT_READY) {
            ready = true;
            break;
        }
        if (!PA_CONTEXT_IS_GOOD(state))
            break;
        struct timeval now;
        pa_gettimeofday(&now);
        if (pa_timeval_cmp(&now, &deadline) >= 0)
            break;
        pa_threaded_mainloop_wait(m_loop);
    }
    api->time_free(timer);
    if (!ready)
        dropContext(); // a late answer must not count as a connection that was later lost
    return ready;
}

void PulseConnection::close() {
    if (m_context) {
        Lock lock(*this);
        dropContext();
    }
    if (m_running) {
        pa_threaded_mainloop_stop(m_loop);
        m_running = false;
    }
}

bool PulseConnection::connected() const {
    return m_context && pa_context_get_state(m_context) == PA_CONTEXT_READY;
}

void PulseConnection::signal() {
    pa_threaded_mainloop_signal(m_loop, 0);
}

bool PulseConnection::wait(pa_operation* op, std::chrono::milliseconds timeout) {
    if (!op)
        return false;
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(m_loop);
    struct timeval deadline;
    pa_timeval_add(pa_gettimeofday(&deadline), static_cast<pa_usec_t>(timeout.count()) * PA_USEC_PER_MSEC);
    pa_time_event* timer = api->time_new(api, &deadline, signalOnTimeout, this);
    bool finished = false;
    for (;;) {
        if (pa_operation_get_state(op) != PA_OPERATION_RUNNING) {
            finished = pa_operation_get_state(op) == PA_OPERATION_DONE;
            break;
        }
        if (!connected())
            break;
        struct timeval now;
        pa_gettimeofday(&now);
        if (pa_timeval_cmp(&now, &deadline) >= 0)
            break;
        pa_threaded_mainloop_wait(m_loop);
    }
    api->time_free(timer);
    if (!finished)
        pa_operation_cancel(op);
    pa_operation_unref(op);
    return finished;
}

pid_t PulseConnection::pidProperty(const pa_proplist* properties) {
    const std::string text = property(properties, PA_PROP_APPLICATION_PROCESS_ID);
    if (text.empty())
        return -1;
    char* end = nullptr;
    const long pid = std::strtol(text.c_str(), &end, 10);
    if (!end || *end != '\0' || pid <= 0 || pid > 0x7fffffff)
        return -1;
    return static_cast<pid_t>(pid);
}

PulseSinkInput PulseConnection::sinkInputFrom(const pa_sink_input_info& info) {
    PulseSinkInput input;
    input.index = info.index;
    input.client = info.client;
    input.sink = info.sink;
    input.pid = pidProperty(info.proplist);
    input.corked = info.corked != 0;
    return input;
}

PulseSink PulseConnection::sinkFrom(const pa_sink_info& info) {
    PulseSink sink;
    sink.index = info.index;
    sink.name = info.name ? info.name : "";
    sink.monitorSource = info.monitor_source;
    sink.ownerModule = info.owner_module;
    sink.hostPid = property(info.proplist, kHostPidProperty);
    sink.channelMap = info.channel_map;
    return sink;
}

PulseClient PulseConnection::clientFrom(const pa_client_info& info) {
    PulseClient client;
    client.index = info.index;
    client.pid = pidProperty(info.proplist);
    client.name = property(info.proplist, PA_PROP_APPLICATION_NAME);
    client.applicationId = property(info.proplist, PA_PROP_APPLICATION_ID);
    client.binary = property(info.proplist, PA_PROP_APPLICATION_PROCESS_BINARY);
    return client;
}

std::vector<PulseClient> PulseConnection::clients() {
    Collected<PulseClient> reply{this, {}};
    if (!wait(pa_context_get_client_info_list(m_context, &collect<PulseClient, pa_client_info, clientFrom>,
                                              &reply)))
        return {};
    return std::move(reply.items);
}

std::vector<PulseSinkInput> PulseConnection::sinkInputs() {
    Collected<PulseSinkInput> reply{this, {}};
    if (!wait(pa_context_get_sink_input_info_list(
            m_context, &collect<PulseSinkInput, pa_sink_input_info, sinkInputFrom>, &reply)))
        return {};
    return std::move(reply.items);
}

std::vector<PulseSink> PulseConnection::sinks() {
    Collected<PulseSink> reply{this, {}};
    if (!wait(pa_context_get_sink_info_list(m_context, &collect<PulseSink, pa_sink_info, sinkFrom>, &reply)))
        return {};
    return std::move(reply.items);
}

std::optional<std::uint32_t> PulseConnection::loadModule(const std::string& name,
                                                         const std::string& arguments) {
    struct IndexReply {
        PulseConnection* connection;
        std::uint32_t index = PA_INVALID_INDEX;
    } reply{this};
    auto callback = [](pa_context*, std::uint32_t index, void* userdata) {
        auto* indexReply = static_cast<IndexReply*>(userdata);
        indexReply->index = index;
        indexReply->connection->signal();
    };
    if (!wait(pa_context_load_module(m_context, name.c_str(), arguments.c_str(), callback, &reply)) ||
        reply.index == PA_INVALID_INDEX)
        return std::nullopt;
    return reply.index;
}

bool PulseConnection::unloadModule(std::uint32_t index) {
    SuccessReply reply{this};
    return wait(pa_context_unload_module(m_context, index, onSuccess, &reply)) && reply.succeeded;
}

bool PulseConnection::moveSinkInput(std::uint32_t sinkInput, const std::string& sinkName) {
    SuccessReply reply{this};
    return wait(pa_context_move_sink_input_by_name(m_context, sinkInput, sinkName.c_str(), onSuccess,
                                                   &reply)) &&
           reply.succeeded;
}

bool PulseConnection::moveSinkInput(std::uint32_t sinkInput, std::uint32_t sinkIndex) {
    SuccessReply reply{this};
    return wait(pa_context_move_sink_input_by_index(m_context, sinkInput, sinkIndex, onSuccess, &reply)) &&
           reply.succeeded;
}

bool PulseConnection::subscribe(pa_subscription_mask_t mask) {
    SuccessReply reply{this};
    return wait(pa_context_subscribe(m_context, mask, onSuccess, &reply)) && reply.succeeded;
}

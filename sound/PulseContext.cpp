#include "sound/PulseContext.h"

#include <pulse/error.h>
#include <pulse/introspect.h>
#include <pulse/proplist.h>
#include <pulse/timeval.h>
#include <sys/time.h>

namespace {

struct DeviceQuery {
    PulseContext* context = nullptr;
    std::vector<PulseDevice> devices;
};

// The port type when the server knows it, else the device's form factor.
bool playsOnLoudspeakers(const pa_sink_info& info) {
    if (info.active_port && info.active_port->type != PA_DEVICE_PORT_TYPE_UNKNOWN)
        return info.active_port->type == PA_DEVICE_PORT_TYPE_SPEAKER;
    const char* formFactor = pa_proplist_gets(info.proplist, PA_PROP_DEVICE_FORM_FACTOR);
    if (!formFactor)
        return false;
    const std::string_view kind(formFactor);
    return kind == "internal" || kind == "speaker" || kind == "computer";
}

PulseDevice deviceFrom(const pa_sink_info& info) {
    return PulseDevice{info.index,
                       info.name ? info.name : "",
                       info.description ? info.description : "",
                       info.sample_spec.rate,
                       info.sample_spec.channels,
                       PA_INVALID_INDEX,
                       info.monitor_source_name ? info.monitor_source_name : "",
                       playsOnLoudspeakers(info)};
}

PulseDevice deviceFrom(const pa_source_info& info) {
    return PulseDevice{info.index,
                       info.name ? info.name : "",
                       info.description ? info.description : "",
                       info.sample_spec.rate,
                       info.sample_spec.channels,
                       info.monitor_of_sink};
}

template <typename Info> void storeDevice(const Info* info, int eol, void* userdata) {
    auto* query = static_cast<DeviceQuery*>(userdata);
    if (eol == 0 && info)
        query->devices.push_back(deviceFrom(*info));
    else
        query->context->signal();
}

void onSinkInfo(pa_context*, const pa_sink_info* info, int eol, void* userdata) {
    storeDevice(info, eol, userdata);
}

void onSourceInfo(pa_context*, const pa_source_info* info, int eol, void* userdata) {
    storeDevice(info, eol, userdata);
}

struct DefaultsQuery {
    PulseContext* context = nullptr;
    std::optional<PulseContext::Defaults> defaults;
};

void onServerInfo(pa_context*, const pa_server_info* info, void* userdata) {
    auto* query = static_cast<DefaultsQuery*>(userdata);
    if (info) {
        query->defaults = PulseContext::Defaults{info->default_sink_name ? info->default_sink_name : "",
                                                 info->default_source_name ? info->default_source_name : ""};
    }
    query->context->signal();
}

void onOperationState(pa_operation*, void* userdata) {
    static_cast<PulseContext*>(userdata)->signal();
}

bool isConnecting(pa_context_state_t state) {
    return state == PA_CONTEXT_UNCONNECTED || state == PA_CONTEXT_CONNECTING ||
           state == PA_CONTEXT_AUTHORIZING || state == PA_CONTEXT_SETTING_NAME;
}

} // namespace

PulseContext::PulseContext(Identity identity)
    : m_identity(std::move(identity))
    , m_loop(pa_threaded_mainloop_new()) {
    pa_threaded_mainloop_set_name(m_loop, "orvanta-pulse");
    pa_threaded_mainloop_start(m_loop);
}

PulseContext::~PulseContext() {
    {
        Lock lock(*this);
        m_observers.clear();
        dropContext();
    }
    pa_threaded_mainloop_stop(m_loop);
    pa_threaded_mainloop_free(m_loop);
}

PulseContext::Lock::Lock(PulseContext& context)
    : m_loop(context.m_loop) {
    pa_threaded_mainloop_lock(m_loop);
}

PulseContext::Lock::~Lock() {
    pa_threaded_mainloop_unlock(m_loop);
}

void PulseContext::signal() {
    pa_threaded_mainloop_signal(m_loop, 0);
}

pa_mainloop_api* PulseContext::api() const {
    return pa_threaded_mainloop_get_api(m_loop);
}

std::string PulseContext::errorText(int code) {
    return pa_strerror(code);
}

int PulseContext::addObserver(Observer observer) {
    const int id = m_nextObserver++;
    m_observers.emplace(id, std::move(observer));
    return id;
}

void PulseContext::removeObserver(int id) {
    m_observers.erase(id);
}

bool PulseContext::waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    if (done())
        return true;
    struct Timer {
        PulseContext* context;
        bool expired = false;
    } timer{this};
    timeval deadline{};
    pa_gettimeofday(&deadline);
    pa_timeval_add(&deadline, pa_usec_t(std::chrono::microseconds(timeout).count()));
    pa_mainloop_api* loopApi = api();
    pa_time_event* event = loopApi->time_new(
        loopApi, &deadline,
        [](pa_mainloop_api*, pa_time_event*, const timeval*, void* userdata) {
            auto* timer = static_cast<Timer*>(userdata);
            timer->expired = true;
            timer->context->signal();
        },
        &timer);
    bool satisfied = false;
    while (!(satisfied = done()) && !timer.expired)
        pa_threaded_mainloop_wait(m_loop);
    // Freed under the lock: the loop cannot fire it afterwards, so `timer` may go out of scope.
    loopApi->time_free(event);
    return satisfied;
}

bool PulseContext::wait(pa_operation* operation, std::chrono::milliseconds timeout) {
    if (!operation)
        return false;
    pa_operation_set_state_callback(operation, onOperationState, this);
    const bool finished =
        waitUntil([operation] { return pa_operation_get_state(operation) != PA_OPERATION_RUNNING; }, timeout);
    // Cancelled under the lock: the reply callback can no longer reach the caller's data.
    if (!finished)
        pa_operation_cancel(operation);
    const bool done = finished && pa_operation_get_state(operation) == PA_OPERATION_DONE;
    pa_operation_set_state_callback(operation, nullptr, nullptr);
    pa_operation_unref(operation);
    return done;
}

void PulseContext::dropContext() {
    if (!m_context)
        return;
    pa_context_set_state_callback(m_context, nullptr, nullptr);
    pa_context_disconnect(m_context);
    pa_context_unref(m_context);
    m_context = nullptr;
    m_wasReady = false;
}

bool PulseContext::startConnecting(std::string* error) {
    dropContext();
    pa_proplist* properties = pa_proplist_new();
    pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, m_identity.applicationName.c_str());
    pa_proplist_sets(properties, PA_PROP_APPLICATION_ID, m_identity.applicationId.c_str());
    if (!m_identity.iconName.empty())
        pa_proplist_sets(properties, PA_PROP_APPLICATION_ICON_NAME, m_identity.iconName.c_str());
    m_context = pa_context_new_with_proplist(api(), m_identity.applicationName.c_str(), properties);
    pa_proplist_free(properties);
    if (!m_context) {
        if (error)
            *error = "Cannot create a sound server connection.";
        return false;
    }
    pa_context_set_state_callback(m_context, onContextState, this);
    // No autospawn: starting a sound server is the desktop's business, not ours.
    if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        if (error)
            *error = errorText(pa_context_errno(m_context));
        dropContext();
        return false;
    }
    return true;
}

void PulseContext::reconnect() {
    if (m_context) {
        const pa_context_state_t state = pa_context_get_state(m_context);
        if (state == PA_CONTEXT_READY || isConnecting(state))
            return;
    }
    startConnecting(nullptr);
}

pa_context* PulseContext::contextIfReady() const {
    return m_context && pa_context_get_state(m_context) == PA_CONTEXT_READY ? m_context : nullptr;
}

void PulseContext::onContextState(pa_context* context, void* userdata) {
    auto* self = static_cast<PulseContext*>(userdata);
    self->signal();
    if (context != self->m_context)
        return;
    const pa_context_state_t state = pa_context_get_state(context);
    // Copies: an observer may add or remove observers.
    if (state == PA_CONTEXT_READY) {
        self->m_wasReady = true;
        for (const auto& [id, observer] : std::map(self->m_observers)) {
            if (observer.ready && self->m_observers.contains(id))
                observer.ready();
        }
    } else if (!PA_CONTEXT_IS_GOOD(state) && self->m_wasReady) {
        self->m_wasReady = false;
        const int code = pa_context_errno(context);
        const std::string reason = errorText(code ? code : int(PA_ERR_CONNECTIONTERMINATED));
        for (const auto& [id, observer] : std::map(self->m_observers)) {
            if (observer.lost && self->m_observers.contains(id))
                observer.lost(reason);
        }
    }
}

pa_context* PulseContext::readyContext(std::string* error, std::chrono::milliseconds timeout) {
    if (pa_context* ready = contextIfReady())
        return ready;
    if (!m_context || !isConnecting(pa_context_get_state(m_context))) {
        if (!startConnecting(error))
            return nullptr;
    }
    const bool settled =
        waitUntil([this] { return !m_context || !isConnecting(pa_context_get_state(m_context)); }, timeout);
    if (!settled) {
        if (error)
            *error = errorText(PA_ERR_TIMEOUT);
        dropContext();
        return nullptr;
    }
    if (pa_context* ready = contextIfReady())
        return ready;
    if (error)
        *error = m_context ? errorText(pa_context_errno(m_context)) : errorText(PA_ERR_CONNECTIONREFUSED);
    return nullptr;
}

std::optional<PulseDevice> PulseContext::findSink(const std::string& name, std::string* serverError) {
    Lock lock(*this);
    std::string error;
    DeviceQuery query{this, {}};
    if (pa_context* context = readyContext(&error)) {
        pa_operation* operation = pa_context_get_sink_info_by_name(
            context, name.empty() ? "@DEFAULT_SINK@" : name.c_str(), onSinkInfo, &query);
        // A missing device ends the query without an entry: an answer, not a server failure.
        if (!operation)
            error = errorText(pa_context_errno(context));
        else if (!wait(operation))
            error = errorText(contextIfReady() ? PA_ERR_TIMEOUT : PA_ERR_CONNECTIONTERMINATED);
    }
    if (serverError)
        *serverError = query.devices.empty() ? error : std::string();
    if (query.devices.empty())
        return std::nullopt;
    return query.devices.front();
}

template <typename List> std::vector<PulseDevice> PulseContext::devices(List list, std::string* serverError) {
    Lock lock(*this);
    std::string error;
    DeviceQuery query{this, {}};
    if (pa_context* context = readyContext(&error)) {
        if (!wait(list(context, &query))) {
            error = errorText(contextIfReady() ? PA_ERR_TIMEOUT : PA_ERR_CONNECTIONTERMINATED);
            query.devices.clear();
        }
    }
    if (serverError)
        *serverError = error;
    return query.devices;
}

std::vector<PulseDevice> PulseContext::sinks(std::string* serverError) {
    return devices(
        [](pa_context* context, DeviceQuery* query) {
            return pa_context_get_sink_info_list(context, onSinkInfo, query);
        },
        serverError);
}

std::vector<PulseDevice> PulseContext::sources(std::string* serverError) {
    return devices(
        [](pa_context* context, DeviceQuery* query) {
            return pa_context_get_source_info_list(context, onSourceInfo, query);
        },
        serverError);
}

std::optional<int> PulseContext::recordersOf(const std::string& sourceName) {
    struct Query {
        PulseContext* context;
        std::uint32_t source = PA_INVALID_INDEX;
        int recorders = 0;
    } query{this};
    Lock lock(*this);
    std::string error;
    pa_context* context = readyContext(&error);
    if (!context)
        return std::nullopt;
    const auto onSource = [](pa_context*, const pa_source_info* info, int eol, void* userdata) {
        auto* query = static_cast<Query*>(userdata);
        if (eol == 0 && info)
            query->source = info->index;
        else
            query->context->signal();
    };
    // A missing source ends the query without an entry.
    if (!wait(pa_context_get_source_info_by_name(context, sourceName.c_str(), onSource, &query)) &&
        !contextIfReady())
        return std::nullopt;
    if (query.source == PA_INVALID_INDEX)
        return 0;
    const auto onOutput = [](pa_context*, const pa_source_output_info* info, int eol, void* userdata) {
        auto* query = static_cast<Query*>(userdata);
        if (eol == 0 && info) {
            if (info->source == query->source)
                ++query->recorders;
        } else {
            query->context->signal();
        }
    };
    if (!wait(pa_context_get_source_output_info_list(context, onOutput, &query)))
        return std::nullopt;
    return query.recorders;
}

std::optional<PulseContext::Defaults> PulseContext::defaults(std::string* serverError) {
    Lock lock(*this);
    std::string error;
    DefaultsQuery query{this, {}};
    if (pa_context* context = readyContext(&error)) {
        if (!wait(pa_context_get_server_info(context, onServerInfo, &query)) || !query.defaults)
            error = errorText(contextIfReady() ? PA_ERR_TIMEOUT : PA_ERR_CONNECTIONTERMINATED);
    }
    if (serverError)
        *serverError = query.defaults ? std::string() : error;
    return query.defaults;
}

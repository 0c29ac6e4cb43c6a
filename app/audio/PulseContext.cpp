#include "audio/PulseContext.h"

#include <pulse/error.h>
#include <pulse/introspect.h>
#include <pulse/proplist.h>
#include <pulse/timeval.h>
#include <sys/time.h>

using namespace Qt::StringLiterals;

namespace {

struct DeviceQuery {
    PulseContext* context = nullptr;
    std::optional<PulseDevice> device;
};

template <typename Info> void storeDevice(const Info* info, int eol, void* userdata) {
    auto* query = static_cast<DeviceQuery*>(userdata);
    if (eol == 0 && info && !query->device) {
        query->device = PulseDevice{info->index, QByteArray(info->name),
                                    AudioFormat{info->sample_spec.rate, info->sample_spec.channels}};
    }
    query->context->signal();
}

void onSinkInfo(pa_context*, const pa_sink_info* info, int eol, void* userdata) {
    storeDevice(info, eol, userdata);
}

void onSourceInfo(pa_context*, const pa_source_info* info, int eol, void* userdata) {
    storeDevice(info, eol, userdata);
}

void onOperationState(pa_operation*, void* userdata) {
    static_cast<PulseContext*>(userdata)->signal();
}

void onContextState(pa_context*, void* userdata) {
    static_cast<PulseContext*>(userdata)->signal();
}

bool isConnecting(pa_context_state_t state) {
    return state == PA_CONTEXT_UNCONNECTED || state == PA_CONTEXT_CONNECTING ||
           state == PA_CONTEXT_AUTHORIZING || state == PA_CONTEXT_SETTING_NAME;
}

} // namespace

PulseContext& PulseContext::shared() {
    static PulseContext instance;
    return instance;
}

PulseContext::PulseContext()
    : m_loop(pa_threaded_mainloop_new()) {
    pa_threaded_mainloop_set_name(m_loop, "orvanta-pulse");
    pa_threaded_mainloop_start(m_loop);
}

PulseContext::~PulseContext() {
    {
        Lock lock(*this);
        if (m_context) {
            pa_context_set_state_callback(m_context, nullptr, nullptr);
            pa_context_disconnect(m_context);
            pa_context_unref(m_context);
            m_context = nullptr;
        }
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

bool PulseContext::isLoopThread() const {
    return pa_threaded_mainloop_in_thread(m_loop);
}

QString PulseContext::errorText(int code) {
    return QString::fromUtf8(pa_strerror(code));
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
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(m_loop);
    pa_time_event* event = api->time_new(
        api, &deadline,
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
    api->time_free(event);
    return satisfied;
}

pa_context* PulseContext::readyContext(QString* error) {
    if (m_context) {
        const pa_context_state_t state = pa_context_get_state(m_context);
        if (state == PA_CONTEXT_READY)
            return m_context;
        if (!isConnecting(state)) {
            // Lost (server gone or restarted): start over with a fresh context.
            pa_context_set_state_callback(m_context, nullptr, nullptr);
            pa_context_disconnect(m_context);
            pa_context_unref(m_context);
            m_context = nullptr;
        }
    }
    if (!m_context) {
        pa_proplist* properties = pa_proplist_new();
        pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, "Orvanta");
        pa_proplist_sets(properties, PA_PROP_APPLICATION_ID, "orvanta");
        pa_proplist_sets(properties, PA_PROP_APPLICATION_ICON_NAME, "orvanta");
        m_context = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(m_loop), "Orvanta", properties);
        pa_proplist_free(properties);
        if (!m_context) {
            if (error)
                *error = u"Cannot create a sound server connection."_s;
            return nullptr;
        }
        pa_context_set_state_callback(m_context, onContextState, this);
        // No autospawn: starting a sound server is the desktop's business, not ours.
        if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
            if (error)
                *error = errorText(pa_context_errno(m_context));
            return nullptr;
        }
    }
    const bool settled =
        waitUntil([this] { return !isConnecting(pa_context_get_state(m_context)); }, kConnectTimeout);
    if (!settled) {
        if (error)
            *error = errorText(PA_ERR_TIMEOUT);
        pa_context_set_state_callback(m_context, nullptr, nullptr);
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
        m_context = nullptr;
        return nullptr;
    }
    if (pa_context_get_state(m_context) != PA_CONTEXT_READY) {
        if (error)
            *error = errorText(pa_context_errno(m_context));
        return nullptr;
    }
    return m_context;
}

std::optional<PulseDevice> PulseContext::findSink(const QByteArray& name, QString* serverError) {
    return findDevice(DeviceKind::sink, name, serverError);
}

std::optional<PulseDevice> PulseContext::findSource(const QByteArray& name, QString* serverError) {
    return findDevice(DeviceKind::source, name, serverError);
}

std::optional<PulseDevice> PulseContext::findDevice(DeviceKind kind, const QByteArray& name,
                                                    QString* serverError) {
    Lock lock(*this);
    QString error;
    pa_context* context = readyContext(&error);
    DeviceQuery query{this, {}};
    pa_operation* operation = nullptr;
    if (context) {
        operation =
            kind == DeviceKind::sink
                ? pa_context_get_sink_info_by_name(
                      context, name.isEmpty() ? "@DEFAULT_SINK@" : name.constData(), onSinkInfo, &query)
                : pa_context_get_source_info_by_name(
                      context, name.isEmpty() ? "@DEFAULT_SOURCE@" : name.constData(), onSourceInfo, &query);
        if (!operation)
            error = errorText(pa_context_errno(context));
    }
    if (operation) {
        pa_operation_set_state_callback(operation, onOperationState, this);
        const bool finished = waitUntil(
            [operation] { return pa_operation_get_state(operation) != PA_OPERATION_RUNNING; }, kQueryTimeout);
        if (!finished) {
            // Cancelled under the lock: the callback can no longer reach `query`.
            pa_operation_cancel(operation);
            error = errorText(PA_ERR_TIMEOUT);
        } else if (pa_operation_get_state(operation) == PA_OPERATION_CANCELLED) {
            error = errorText(pa_context_errno(context));
        }
        pa_operation_set_state_callback(operation, nullptr, nullptr);
        pa_operation_unref(operation);
    }
    if (serverError)
        *serverError = query.device ? QString() : error;
    return query.device;
}

#include "sound/PulseSubscription.h"

#include <pulse/operation.h>

PulseSubscription::PulseSubscription(PulseContext& context, pa_subscription_mask_t mask, Changed changed)
    : m_context(context)
    , m_mask(mask)
    , m_changed(std::move(changed)) {
    PulseContext::Lock lock(m_context);
    m_observer = m_context.addObserver({.ready =
                                            [this] {
                                                subscribe();
                                                m_changed(PA_SUBSCRIPTION_EVENT_SERVER,
                                                          PA_SUBSCRIPTION_EVENT_CHANGE, PA_INVALID_INDEX);
                                            },
                                        .lost = {}});
    // Never waits: a connection still coming up subscribes from the ready observer.
    if (m_context.contextIfReady())
        subscribe();
    else
        m_context.reconnect();
}

PulseSubscription::~PulseSubscription() {
    PulseContext::Lock lock(m_context);
    m_context.removeObserver(m_observer);
    if (pa_context* context = m_context.contextIfReady(); context && context == m_subscribed) {
        pa_context_set_subscribe_callback(context, nullptr, nullptr);
        if (pa_operation* operation =
                pa_context_subscribe(context, PA_SUBSCRIPTION_MASK_NULL, nullptr, nullptr))
            pa_operation_unref(operation);
    }
}

void PulseSubscription::subscribe() {
    pa_context* context = m_context.contextIfReady();
    if (!context)
        return;
    m_subscribed = context;
    pa_context_set_subscribe_callback(context, onEvent, this);
    // Not waited for: this may run on the loop thread, and a refused subscription only means fewer events.
    if (pa_operation* operation = pa_context_subscribe(context, m_mask, nullptr, nullptr))
        pa_operation_unref(operation);
}

void PulseSubscription::onEvent(pa_context*, pa_subscription_event_type_t event, std::uint32_t index,
                                void* userdata) {
    auto* self = static_cast<PulseSubscription*>(userdata);
    self->m_changed(pa_subscription_event_type_t(event & PA_SUBSCRIPTION_EVENT_FACILITY_MASK),
                    pa_subscription_event_type_t(event & PA_SUBSCRIPTION_EVENT_TYPE_MASK), index);
}

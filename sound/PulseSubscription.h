#pragma once

#include "sound/PulseContext.h"

#include <cstdint>
#include <functional>
#include <pulse/subscribe.h>

// The server's change events (devices, streams, clients) of one PulseContext, subscribed again after
// every reconnection. A context has one subscription callback: one PulseSubscription per context.
//
// Threads and locks:
// - Constructed and destroyed on an owner thread, never the loop thread; both take the loop lock and
//   never wait.
// - `changed` runs on the loop thread with the loop lock held and only hands off (no waiting); it is
//   also told (facility PA_SUBSCRIPTION_EVENT_SERVER, type CHANGE) after a reconnection, when anything
//   may have changed unseen.
class PulseSubscription {
public:
    using Changed = std::function<void(pa_subscription_event_type_t facility,
                                       pa_subscription_event_type_t type, std::uint32_t index)>;

    PulseSubscription(PulseContext& context, pa_subscription_mask_t mask, Changed changed);
    ~PulseSubscription();
    PulseSubscription(const PulseSubscription&) = delete;
    PulseSubscription& operator=(const PulseSubscription&) = delete;

private:
    // Under Lock: subscribes on the context when it is ready.
    void subscribe();
    static void onEvent(pa_context* context, pa_subscription_event_type_t event, std::uint32_t index,
                        void* userdata);

    PulseContext& m_context;
    pa_subscription_mask_t m_mask;
    Changed m_changed;
    int m_observer = -1;
    // Guarded by the loop lock: the context subscribed on, so that a stale one is left alone.
    pa_context* m_subscribed = nullptr;
};

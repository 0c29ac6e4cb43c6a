#include "audio/SoundServerWatch.h"

#include "audio/AudioServer.h"

SoundServerWatch::SoundServerWatch(QObject* parent)
    : QObject(parent) {
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(kQuietMs);
    connect(&m_quiet, &QTimer::timeout, this, [this] {
        const unsigned due = std::exchange(m_due, 0);
        if (due & kDevices)
            Q_EMIT devicesChanged();
        if (due & kPrograms)
            Q_EMIT programsChanged();
    });
    // Programs are their playing streams. Clients are left out: listing the programs is itself a client
    // coming and going, so each listing announced the next one, several times a second.
    const auto mask = pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SOURCE |
                                             PA_SUBSCRIPTION_MASK_SERVER | PA_SUBSCRIPTION_MASK_SINK_INPUT);
    m_subscription = std::make_unique<PulseSubscription>(
        AudioServer::context(), mask,
        [this](pa_subscription_event_type_t facility, pa_subscription_event_type_t, std::uint32_t) {
            unsigned bits = 0;
            switch (facility) {
            case PA_SUBSCRIPTION_EVENT_SINK:
            case PA_SUBSCRIPTION_EVENT_SOURCE:
                bits = kDevices;
                break;
            case PA_SUBSCRIPTION_EVENT_SINK_INPUT:
                bits = kPrograms;
                break;
            case PA_SUBSCRIPTION_EVENT_SERVER:
                bits = kDevices | kPrograms;
                break;
            default:
                return;
            }
            // One post per burst: only the event that finds nothing pending wakes the main thread.
            if (m_pending.fetch_or(bits) == 0)
                QMetaObject::invokeMethod(this, &SoundServerWatch::deliver, Qt::QueuedConnection);
        });
}

SoundServerWatch::~SoundServerWatch() {
    // No callback runs once the subscription is gone; a post already queued dies with this object.
    m_subscription.reset();
}

void SoundServerWatch::deliver() {
    m_due |= m_pending.exchange(0);
    // Not restarted by later events: a server that is never quiet (clients come and go all the time) must
    // not hold the news back.
    if (!m_quiet.isActive())
        m_quiet.start();
}

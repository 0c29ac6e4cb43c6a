/*
 * Serves libpulse's events with one poll per round. The static functions that libpulse calls
 * through m_api only create events, change them or mark them dead. iterate() builds a poll set
 * from the live descriptors, waits with the lock released, then has dispatch() run the callbacks
 * and collect() delete what was freed. Nothing leaves the three event vectors before collect(), so
 * a callback can free its own event or another's. The functions here take no lock themselves and
 * rely on the caller's; a change another thread makes during the poll takes effect only after
 * wake().
 */
#include "PulseLoop.h"

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/time.h>
#include <unistd.h>

struct pa_io_event {
    PulseLoop* loop;
    int fd;
    pa_io_event_flags_t events;
    pa_io_event_cb_t callback;
    void* userdata;
    pa_io_event_destroy_cb_t destroy = nullptr;
    bool dead = false;
    // Its entry in this round's poll; -1 when it was not polled.
    int slot = -1;
};

struct pa_time_event {
    PulseLoop* loop;
    bool enabled;
    // Monotonic; `when` is the wall-clock time libpulse gave.
    std::int64_t dueUs;
    timeval when;
    pa_time_event_cb_t callback;
    void* userdata;
    pa_time_event_destroy_cb_t destroy = nullptr;
    bool dead = false;
};

// Unlike a timer, this stays enabled after its callback, so it runs every round until
// deferEnable(event, 0) or deferFree().
struct pa_defer_event {
    PulseLoop* loop;
    bool enabled;
    pa_defer_event_cb_t callback;
    void* userdata;
    pa_defer_event_destroy_cb_t destroy = nullptr;
    bool dead = false;
};

namespace {

std::int64_t monotonicUs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

// libpulse hands a loop that is not its own wall-clock times; timers run on the monotonic clock, so
// that a clock change neither fires them early nor holds them back.
std::int64_t monotonicDue(const timeval& when) {
    timeval now{};
    gettimeofday(&now, nullptr);
    // The difference between the two wall-clock times is added to the monotonic clock. With now at
    // 100.9 s and `when` at 102.1 s that is 2 * 1000000 + (100000 - 900000) = 1200000 us ahead.
    return monotonicUs() + (std::int64_t(when.tv_sec) - now.tv_sec) * 1000000 + (when.tv_usec - now.tv_usec);
}

short toPoll(pa_io_event_flags_t flags) {
    return short((flags & PA_IO_EVENT_INPUT ? POLLIN : 0) | (flags & PA_IO_EVENT_OUTPUT ? POLLOUT : 0) |
                 (flags & PA_IO_EVENT_HANGUP ? POLLHUP : 0) | (flags & PA_IO_EVENT_ERROR ? POLLERR : 0));
}

pa_io_event_flags_t fromPoll(short revents) {
    return pa_io_event_flags_t((revents & POLLIN ? PA_IO_EVENT_INPUT : 0) |
                               (revents & POLLOUT ? PA_IO_EVENT_OUTPUT : 0) |
                               (revents & POLLHUP ? PA_IO_EVENT_HANGUP : 0) |
                               (revents & (POLLERR | POLLNVAL) ? PA_IO_EVENT_ERROR : 0));
}

// Drops the dead events, then runs their destroy callbacks (which may add or free events themselves).
template <typename Event> void collectDead(std::vector<Event*>& events, pa_mainloop_api* api) {
    const auto firstDead =
        std::stable_partition(events.begin(), events.end(), [](Event* e) { return !e->dead; });
    // Copied out before the erase, because a destroy callback may push to `events` and move its
    // storage.
    const std::vector<Event*> gone(firstDead, events.end());
    events.erase(firstDead, events.end());
    for (Event* event : gone) {
        if (event->destroy)
            event->destroy(api, event, event->userdata);
        delete event;
    }
}

} // namespace

// m_api carries `this` as userdata, which is how the static functions find their loop, so the
// object must stay at one address while libpulse holds api().
PulseLoop::PulseLoop()
    : m_api{.userdata = this,
            .io_new = ioNew,
            .io_enable = ioEnable,
            .io_free = ioFree,
            .io_set_destroy = ioSetDestroy,
            .time_new = timeNew,
            .time_restart = timeRestart,
            .time_free = timeFree,
            .time_set_destroy = timeSetDestroy,
            .defer_new = deferNew,
            .defer_enable = deferEnable,
            .defer_free = deferFree,
            .defer_set_destroy = deferSetDestroy,
            .quit = quit}
    , m_wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

// Marking every event dead makes collect() run the remaining destroy callbacks. No thread may
// still be in iterate(), and what those callbacks use must still exist.
PulseLoop::~PulseLoop() {
    for (pa_io_event* event : m_io)
        event->dead = true;
    for (pa_time_event* event : m_timers)
        event->dead = true;
    for (pa_defer_event* event : m_defers)
        event->dead = true;
    m_anyDead = true;
    collect();
    if (m_wake >= 0)
        ::close(m_wake);
}

// A write refused because the eventfd's counter is full leaves the descriptor readable already, so
// the result is ignored.
void PulseLoop::wake() {
    const std::uint64_t one = 1;
    (void)!::write(m_wake, &one, sizeof one);
}

std::int64_t PulseLoop::timeoutUs() const {
    if (std::any_of(m_defers.begin(), m_defers.end(),
                    [](const pa_defer_event* e) { return !e->dead && e->enabled; }))
        return 0;
    std::int64_t next = -1;
    for (const pa_time_event* event : m_timers) {
        if (!event->dead && event->enabled && (next < 0 || event->dueUs < next))
            next = event->dueUs;
    }
    // An overdue timer gives 0, not a negative number, which iterate() would take for no timeout
    // at all.
    return next < 0 ? -1 : std::max<std::int64_t>(0, next - monotonicUs());
}

// The unlock() gives up one level of the recursive mutex, so the caller must hold it exactly once;
// held twice, other threads would stay shut out for the whole poll.
void PulseLoop::iterate(std::unique_lock<std::recursive_mutex>& lock) {
    m_polled.clear();
    m_polled.push_back({m_wake, POLLIN, 0});
    for (pa_io_event* event : m_io) {
        event->slot = -1;
        if (event->dead)
            continue;
        event->slot = int(m_polled.size());
        m_polled.push_back({event->fd, toPoll(event->events), 0});
    }
    const std::int64_t waitUs = timeoutUs();
    // ppoll() takes nanoseconds, so timers are not rounded to whole milliseconds: 2500300 us
    // become 2 s and 500300000 ns. For -1 the value is meaningless and the call gets null instead.
    const timespec timeout{time_t(waitUs / 1000000), long(waitUs % 1000000) * 1000};
    lock.unlock();
    const int ready = ::ppoll(m_polled.data(), m_polled.size(), waitUs < 0 ? nullptr : &timeout, nullptr);
    lock.lock();
    // After a failure such as an interrupting signal the results mean nothing. Cleared, they keep
    // descriptors out of this round, while deferred work and due timers still run.
    if (ready < 0) {
        for (pollfd& entry : m_polled)
            entry.revents = 0;
    }
    // One read resets the counter, however many wake() calls it holds. Left unread, it would make
    // every later poll return at once.
    if (m_polled.front().revents & POLLIN) {
        std::uint64_t wakes = 0;
        (void)!::read(m_wake, &wakes, sizeof wakes);
    }
    dispatch();
    collect();
}

void PulseLoop::dispatch() {
    // In libpulse's order: deferred work alone while there is any, else timers, then descriptors. By
    // index: a callback may add events, which wait for the next round.
    bool deferred = false;
    for (std::size_t i = 0, count = m_defers.size(); i < count; ++i) {
        pa_defer_event* event = m_defers[i];
        if (event->dead || !event->enabled)
            continue;
        deferred = true;
        event->callback(&m_api, event, event->userdata);
    }
    if (deferred)
        return;
    const std::int64_t now = monotonicUs();
    for (std::size_t i = 0, count = m_timers.size(); i < count; ++i) {
        pa_time_event* event = m_timers[i];
        if (event->dead || !event->enabled || event->dueUs > now)
            continue;
        // A timer fires once; its callback may restart it.
        event->enabled = false;
        event->callback(&m_api, event, &event->when, event->userdata);
    }
    for (std::size_t i = 0, count = m_io.size(); i < count; ++i) {
        pa_io_event* event = m_io[i];
        // An event that a timer callback added just now is within `count` but was not polled; its
        // slot of -1 keeps it from using another event's result.
        if (event->dead || event->slot < 0)
            continue;
        if (const short revents = m_polled[std::size_t(event->slot)].revents)
            event->callback(&m_api, event, event->fd, fromPoll(revents), event->userdata);
    }
}

void PulseLoop::collect() {
    if (!m_anyDead)
        return;
    // Cleared first: a destroy callback that frees another event sets it again, and the next
    // collect() picks that one up.
    m_anyDead = false;
    collectDead(m_io, &m_api);
    collectDead(m_timers, &m_api);
    collectDead(m_defers, &m_api);
}

pa_io_event* PulseLoop::ioNew(pa_mainloop_api* api, int fd, pa_io_event_flags_t events,
                              pa_io_event_cb_t callback, void* userdata) {
    auto* loop = static_cast<PulseLoop*>(api->userdata);
    auto* event =
        new pa_io_event{.loop = loop, .fd = fd, .events = events, .callback = callback, .userdata = userdata};
    loop->m_io.push_back(event);
    return event;
}

// The new mask goes into the next poll set; results already gathered this round are still
// delivered.
void PulseLoop::ioEnable(pa_io_event* event, pa_io_event_flags_t events) {
    event->events = events;
}

void PulseLoop::ioFree(pa_io_event* event) {
    event->dead = true;
    event->loop->m_anyDead = true;
}

void PulseLoop::ioSetDestroy(pa_io_event* event, pa_io_event_destroy_cb_t callback) {
    event->destroy = callback;
}

// A null `when` creates the timer disabled; timeRestart() can arm it later.
pa_time_event* PulseLoop::timeNew(pa_mainloop_api* api, const struct timeval* when,
                                  pa_time_event_cb_t callback, void* userdata) {
    auto* loop = static_cast<PulseLoop*>(api->userdata);
    auto* event = new pa_time_event{.loop = loop,
                                    .enabled = when != nullptr,
                                    .dueUs = when ? monotonicDue(*when) : 0,
                                    .when = when ? *when : timeval{},
                                    .callback = callback,
                                    .userdata = userdata};
    loop->m_timers.push_back(event);
    return event;
}

void PulseLoop::timeRestart(pa_time_event* event, const struct timeval* when) {
    event->enabled = when != nullptr;
    if (when) {
        event->when = *when;
        event->dueUs = monotonicDue(*when);
    }
}

void PulseLoop::timeFree(pa_time_event* event) {
    event->dead = true;
    event->loop->m_anyDead = true;
}

void PulseLoop::timeSetDestroy(pa_time_event* event, pa_time_event_destroy_cb_t callback) {
    event->destroy = callback;
}

pa_defer_event* PulseLoop::deferNew(pa_mainloop_api* api, pa_defer_event_cb_t callback, void* userdata) {
    auto* loop = static_cast<PulseLoop*>(api->userdata);
    auto* event =
        new pa_defer_event{.loop = loop, .enabled = true, .callback = callback, .userdata = userdata};
    loop->m_defers.push_back(event);
    return event;
}

void PulseLoop::deferEnable(pa_defer_event* event, int enabled) {
    event->enabled = enabled != 0;
}

void PulseLoop::deferFree(pa_defer_event* event) {
    event->dead = true;
    event->loop->m_anyDead = true;
}

void PulseLoop::deferSetDestroy(pa_defer_event* event, pa_defer_event_destroy_cb_t callback) {
    event->destroy = callback;
}

// Only raises the flag: the current round runs to its end, and whoever calls iterate() has to
// check quitting() between rounds.
void PulseLoop::quit(pa_mainloop_api* api, int) {
    static_cast<PulseLoop*>(api->userdata)->m_quitting = true;
}

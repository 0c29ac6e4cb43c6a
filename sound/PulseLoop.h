#pragma once

#include <cstdint>
#include <mutex>
#include <poll.h>
#include <pulse/mainloop-api.h>
#include <vector>

// libpulse's main loop interface on poll(2), run by one thread. libpulse's own loops cost a wake-up of
// themselves whenever libpulse queues work, even on the loop thread: a pipe write, a read and a second
// poll, several hundred times a second per stream. Here one poll serves every ready event, and only
// wake(), for another thread, writes anything.
class PulseLoop {
public:
    PulseLoop();
    ~PulseLoop();
    PulseLoop(const PulseLoop&) = delete;
    PulseLoop& operator=(const PulseLoop&) = delete;

    pa_mainloop_api* api() { return &m_api; }
    // Loop thread, `lock` held: waits for the next event (without the lock, so that other threads may
    // take it meanwhile), then runs every event that is due.
    void iterate(std::unique_lock<std::recursive_mutex>& lock);
    // Any thread: the waiting poll returns, so the loop sees what changed under the lock.
    void wake();
    // Set by the interface's quit().
    bool quitting() const { return m_quitting; }

private:
    // Microseconds until the next enabled timer (0 while deferred work is on), -1 when there is none.
    std::int64_t timeoutUs() const;
    void dispatch();
    void collect();

    static pa_io_event* ioNew(pa_mainloop_api* api, int fd, pa_io_event_flags_t events,
                              pa_io_event_cb_t callback, void* userdata);
    static void ioEnable(pa_io_event* event, pa_io_event_flags_t events);
    static void ioFree(pa_io_event* event);
    static void ioSetDestroy(pa_io_event* event, pa_io_event_destroy_cb_t callback);
    static pa_time_event* timeNew(pa_mainloop_api* api, const struct timeval* when,
                                  pa_time_event_cb_t callback, void* userdata);
    static void timeRestart(pa_time_event* event, const struct timeval* when);
    static void timeFree(pa_time_event* event);
    static void timeSetDestroy(pa_time_event* event, pa_time_event_destroy_cb_t callback);
    static pa_defer_event* deferNew(pa_mainloop_api* api, pa_defer_event_cb_t callback, void* userdata);
    static void deferEnable(pa_defer_event* event, int enabled);
    static void deferFree(pa_defer_event* event);
    static void deferSetDestroy(pa_defer_event* event, pa_defer_event_destroy_cb_t callback);
    static void quit(pa_mainloop_api* api, int retval);

    pa_mainloop_api m_api;
    int m_wake = -1;
    bool m_quitting = false;
    // This round's poll: the wake-up descriptor, then one entry per live descriptor event.
    std::vector<pollfd> m_polled;
    // Freed events stay (marked dead) until the end of the round, so a callback may free any of them.
    std::vector<pa_io_event*> m_io;
    std::vector<pa_time_event*> m_timers;
    std::vector<pa_defer_event*> m_defers;
    bool m_anyDead = false;
};

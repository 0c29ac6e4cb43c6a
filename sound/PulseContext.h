#pragma once

#include "sound/PulseDevice.h"

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <pulse/context.h>
#include <pulse/thread-mainloop.h>
#include <string>
#include <vector>

// One connection to the sound server (PulseAudio, or PipeWire through pipewire-pulse): a threaded main
// loop on the thread "orvanta-pulse" and one context. A context that failed (server stopped, restarted
// or killed) is replaced by a fresh one on the next use or on reconnect().
//
// Threads and locks:
// - Every context and stream callback runs on the loop thread with the loop lock held. Callbacks only
//   touch rings and atomics, signal waiters, start asynchronous work and hand off to other threads;
//   they never wait.
// - Any other thread holds a Lock while it touches a pa_* object. Waits (connecting, queries, stream
//   start-up) happen only on those threads and are bounded, so a silent server cannot hang the caller.
// - Members marked "waits" must never be called from the loop thread: it would wait for itself.
class PulseContext {
public:
    // What the server shows for this client.
    struct Identity {
        std::string applicationName;
        std::string applicationId;
        std::string iconName;
    };

    // Told on the loop thread, lock held: `ready` after every connection that came up, `lost` when a
    // connection that was up failed. Either may be empty.
    struct Observer {
        std::function<void()> ready;
        std::function<void(const std::string& reason)> lost;
    };

    struct Defaults {
        std::string sink;
        std::string source;
    };

    static constexpr std::chrono::milliseconds kConnectTimeout{5000};
    static constexpr std::chrono::milliseconds kQueryTimeout{3000};

    explicit PulseContext(Identity identity);
    ~PulseContext();
    PulseContext(const PulseContext&) = delete;
    PulseContext& operator=(const PulseContext&) = delete;

    // The loop lock (recursive) for the current scope.
    class Lock {
    public:
        explicit Lock(PulseContext& context);
        ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        pa_threaded_mainloop* m_loop;
    };

    // Under Lock; waits. The ready context, connecting first when there is none or the previous one
    // failed. Null with `error` set when the server cannot be reached within `timeout`.
    pa_context* readyContext(std::string* error, std::chrono::milliseconds timeout = kConnectTimeout);
    // Under Lock; never waits, so also for the loop thread. The context when it is ready, else null.
    pa_context* contextIfReady() const;
    // Under Lock; never waits. Starts connecting when there is no context or it failed.
    void reconnect();

    // Under Lock; waits. Releases the lock until `done()` holds (checked under the lock after every
    // wake-up) or `timeout` passes. False on timeout.
    bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);
    // Under Lock; waits. Waits for `operation` (consumed) to finish; cancels it on timeout. False on
    // timeout or when the connection dropped meanwhile.
    bool wait(pa_operation* operation, std::chrono::milliseconds timeout = kQueryTimeout);
    // Loop thread: wakes every waiter.
    void signal();
    pa_mainloop_api* api() const;

    // Under Lock. Returns an id for removeObserver.
    int addObserver(Observer observer);
    void removeObserver(int id);

    // Take the lock themselves; wait. `name` empty means the server's default sink. Nothing when there
    // is no such sink; `serverError` (when given) is set only when the server itself failed.
    std::optional<PulseDevice> findSink(const std::string& name, std::string* serverError = nullptr);
    // Every sink or source in the server's order; empty with `serverError` set when the server failed.
    std::vector<PulseDevice> sinks(std::string* serverError = nullptr);
    std::vector<PulseDevice> sources(std::string* serverError = nullptr);
    std::optional<Defaults> defaults(std::string* serverError = nullptr);
    // How many record streams read the source named `sourceName` (0 when there is no such source); nothing
    // when the server failed.
    std::optional<int> recordersOf(const std::string& sourceName);

    // Text of a libpulse error code.
    static std::string errorText(int code);

private:
    template <typename List> std::vector<PulseDevice> devices(List list, std::string* serverError);
    // Under Lock: starts a new context; false (with `error`) when libpulse refused at once.
    bool startConnecting(std::string* error);
    void dropContext();
    static void onContextState(pa_context* context, void* userdata);

    Identity m_identity;
    pa_threaded_mainloop* m_loop = nullptr;
    // Guarded by the loop lock.
    pa_context* m_context = nullptr;
    bool m_wasReady = false;
    std::map<int, Observer> m_observers;
    int m_nextObserver = 0;
};

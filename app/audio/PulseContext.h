#pragma once

#include "audio/PulseDevice.h"

#include <QString>

#include <chrono>
#include <functional>
#include <optional>
#include <pulse/context.h>
#include <pulse/thread-mainloop.h>

// The application's one connection to the sound server (PulseAudio, or PipeWire through pipewire-pulse):
// a threaded main loop on the thread "orvanta-pulse" and one context, reconnected on first use after the
// server was lost.
//
// Threads and locks:
// - Every context and stream callback runs on the loop thread with the loop lock held. Callbacks only
//   touch rings and atomics, signal waiters and post to other threads; they never wait.
// - Any other thread holds a Lock while it touches a pa_* object. Waits (connecting, queries, stream
//   start-up) happen only on those threads and are bounded, so a silent server cannot hang the caller.
// - Never call a waiting member from the loop thread: it would wait for itself.
class PulseContext {
public:
    static PulseContext& shared();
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

    static constexpr std::chrono::milliseconds kConnectTimeout{5000};
    static constexpr std::chrono::milliseconds kQueryTimeout{3000};

    // Under Lock. The ready context, connecting first when there is none or the previous one failed.
    // Null with `error` set when the server cannot be reached.
    pa_context* readyContext(QString* error);
    // Under Lock. Releases the lock while waiting until `done()` holds (checked under the lock after
    // every wake-up) or `timeout` passes. False on timeout.
    bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);
    // Loop thread: wakes every waitUntil.
    void signal();
    bool isLoopThread() const;

    // Take the lock themselves. `name` empty means the server's default device. Nothing when there is
    // no such device; `serverError` (when given) is set only when the server itself failed.
    std::optional<PulseDevice> findSink(const QByteArray& name, QString* serverError = nullptr);
    std::optional<PulseDevice> findSource(const QByteArray& name, QString* serverError = nullptr);

    // Text of a libpulse error code.
    static QString errorText(int code);

private:
    enum class DeviceKind { sink, source };

    PulseContext();
    std::optional<PulseDevice> findDevice(DeviceKind kind, const QByteArray& name, QString* serverError);

    ~PulseContext();

    pa_threaded_mainloop* m_loop = nullptr;
    // Guarded by the loop lock.
    pa_context* m_context = nullptr;
};

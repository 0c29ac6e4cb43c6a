#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <pulse/pulseaudio.h>
#include <string>
#include <sys/types.h>
#include <vector>

struct PulseClient {
    std::uint32_t index = PA_INVALID_INDEX;
    pid_t pid = -1;
    std::string name;
    std::string applicationId;
    std::string binary;
};

struct PulseSinkInput {
    std::uint32_t index = PA_INVALID_INDEX;
    std::uint32_t client = PA_INVALID_INDEX;
    std::uint32_t sink = PA_INVALID_INDEX;
    // From the stream's own properties; -1 when it carries none (then the client's pid applies).
    pid_t pid = -1;
    bool corked = false;
};

struct PulseSink {
    std::uint32_t index = PA_INVALID_INDEX;
    std::string name;
    std::uint32_t monitorSource = PA_INVALID_INDEX;
    std::uint32_t ownerModule = PA_INVALID_INDEX;
    std::string hostPid; // the capture-host owner property of our private sinks, else empty
    pa_channel_map channelMap{};
};

// One connection to the sound server on a threaded main loop (thread "orvanta-pulse").
// Lock rule: every call below, and every pa_* call on the context or its streams, needs the loop lock
// (a Lock in scope) unless it runs inside a libpulse callback, where the loop thread already holds it.
// The synchronous helpers wait with the lock held, which lets the loop thread run the reply callbacks.
class PulseConnection {
public:
    static constexpr const char* kHostPidProperty = "orvanta.capture.host_pid";

    PulseConnection();
    ~PulseConnection();
    PulseConnection(const PulseConnection&) = delete;
    PulseConnection& operator=(const PulseConnection&) = delete;

    class Lock {
    public:
        explicit Lock(PulseConnection& connection);
        ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        pa_threaded_mainloop* m_loop;
    };

    // Starts the loop (once) and connects, replacing an earlier context whose server was lost; false when
    // the server cannot be reached within `timeout`. Called without the lock.
    bool connect(const std::string& clientName, std::chrono::milliseconds timeout);
    // `lost` runs on the loop thread, with the lock held, when a ready connection fails or the server ends
    // it; never because of close(). Set before connect().
    void setOnLost(std::function<void()> lost) { m_onLost = std::move(lost); }
    // Disconnects and stops the loop; called without the lock. Idempotent.
    void close();

    pa_context* context() const { return m_context; }
    pa_threaded_mainloop* loop() const { return m_loop; }
    bool connected() const;

    // Waits for `op` (consumed) to finish; false on time-out or a dropped connection.
    bool wait(pa_operation* op, std::chrono::milliseconds timeout = std::chrono::seconds(3));
    // Wakes a wait(); for reply callbacks.
    void signal();

    std::vector<PulseClient> clients();
    std::vector<PulseSinkInput> sinkInputs();
    std::vector<PulseSink> sinks();
    std::optional<std::uint32_t> loadModule(const std::string& name, const std::string& arguments);
    bool unloadModule(std::uint32_t index);
    bool moveSinkInput(std::uint32_t sinkInput, const std::string& sinkName);
    bool moveSinkInput(std::uint32_t sinkInput, std::uint32_t sinkIndex);
    bool subscribe(pa_subscription_mask_t mask);

    static PulseClient clientFrom(const pa_client_info& info);
    static PulseSinkInput sinkInputFrom(const pa_sink_input_info& info);
    static PulseSink sinkFrom(const pa_sink_info& info);
    static pid_t pidProperty(const pa_proplist* properties);

private:
    static void onState(pa_context* context, void* self);
    void dropContext();

    pa_threaded_mainloop* m_loop = nullptr;
    pa_context* m_context = nullptr;
    bool m_running = false;
    bool m_ready = false; // the current context has been ready; guarded by the lock
    std::function<void()> m_onLost;
};

#pragma once

#include "sound/OriginalLoopback.h"
#include "sound/PulseContext.h"

#include <cstdint>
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
    std::uint32_t ownerModule = PA_INVALID_INDEX;
    std::uint8_t channels = 0;
};

struct PulseSink {
    std::uint32_t index = PA_INVALID_INDEX;
    std::string name;
    std::uint32_t monitorSource = PA_INVALID_INDEX;
    std::uint32_t ownerModule = PA_INVALID_INDEX;
    std::string hostPid; // the capture-host owner property of our private sinks, else empty
    pa_channel_map channelMap{};
};

// The capture host's own requests to the sound server, on a shared connection: the clients, streams and
// sinks it sees, its private capture sinks (modules) and the streams it moves.
// Every request runs under the connection's Lock and waits for the answer, so never on the loop thread.
// Without a ready connection a request fails at once: empty, nothing or false.
class PulseControl {
public:
    static constexpr const char* kHostPidProperty = OriginalLoopback::kHostPidProperty;

    // How the host shows itself to the server.
    static PulseContext::Identity hostIdentity();

    explicit PulseControl(PulseContext& context);

    std::vector<PulseClient> clients();
    std::vector<PulseSinkInput> sinkInputs();
    std::vector<PulseSink> sinks();
    std::optional<std::uint32_t> loadModule(const std::string& name, const std::string& arguments);
    bool unloadModule(std::uint32_t index);
    bool moveSinkInput(std::uint32_t sinkInput, const std::string& sinkName);
    bool subscribe(pa_subscription_mask_t mask);

    static PulseClient clientFrom(const pa_client_info& info);
    static PulseSinkInput sinkInputFrom(const pa_sink_input_info& info);
    static PulseSink sinkFrom(const pa_sink_info& info);
    static pid_t pidProperty(const pa_proplist* properties);

private:
    // Sends the request `start` makes on the ready context and waits for its answer; false when there is
    // no ready context, the server refused, or no answer came in time.
    template <typename Start> bool request(Start start);
    // Every entry of one of the server's lists, converted; empty when the request failed.
    template <typename Item, typename Info, Item (*convert)(const Info&)>
    std::vector<Item> list(pa_operation* (*start)(pa_context*, void (*)(pa_context*, const Info*, int, void*),
                                                  void*));

    PulseContext& m_context;
};

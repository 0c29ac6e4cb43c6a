#include "audio-host/PulseControl.h"

#include <cstdlib>

namespace {

template <typename Item> struct Collected {
    PulseContext* context;
    std::vector<Item> items;
};

// The callback of one list query: converts each entry and wakes the waiting caller after the last.
template <typename Item, typename Info, Item (*convert)(const Info&)>
void collect(pa_context*, const Info* info, int eol, void* userdata) {
    auto* collected = static_cast<Collected<Item>*>(userdata);
    if (eol || !info) {
        collected->context->signal();
        return;
    }
    collected->items.push_back(convert(*info));
}

std::string property(const pa_proplist* properties, const char* key) {
    const char* value = properties ? pa_proplist_gets(properties, key) : nullptr;
    return value ? std::string(value) : std::string();
}

struct SuccessReply {
    PulseContext* context;
    bool succeeded = false;
};

void onSuccess(pa_context*, int success, void* userdata) {
    auto* reply = static_cast<SuccessReply*>(userdata);
    reply->succeeded = success != 0;
    reply->context->signal();
}

} // namespace

PulseContext::Identity PulseControl::hostIdentity() {
    return {"Orvanta capture host", "orvanta-audio-host", ""};
}

PulseControl::PulseControl(PulseContext& context)
    : m_context(context) {}

template <typename Start> bool PulseControl::request(Start start) {
    pa_context* context = m_context.contextIfReady();
    return context && m_context.wait(start(context));
}

pid_t PulseControl::pidProperty(const pa_proplist* properties) {
    const std::string text = property(properties, PA_PROP_APPLICATION_PROCESS_ID);
    if (text.empty())
        return -1;
    char* end = nullptr;
    const long pid = std::strtol(text.c_str(), &end, 10);
    if (!end || *end != '\0' || pid <= 0 || pid > 0x7fffffff)
        return -1;
    return static_cast<pid_t>(pid);
}

PulseSinkInput PulseControl::sinkInputFrom(const pa_sink_input_info& info) {
    PulseSinkInput input;
    input.index = info.index;
    input.client = info.client;
    input.sink = info.sink;
    input.pid = pidProperty(info.proplist);
    input.corked = info.corked != 0;
    input.ownerModule = info.owner_module;
    input.channels = info.volume.channels;
    return input;
}

PulseSink PulseControl::sinkFrom(const pa_sink_info& info) {
    PulseSink sink;
    sink.index = info.index;
    sink.name = info.name ? info.name : "";
    sink.monitorSource = info.monitor_source;
    sink.ownerModule = info.owner_module;
    sink.hostPid = property(info.proplist, kHostPidProperty);
    sink.channelMap = info.channel_map;
    return sink;
}

PulseClient PulseControl::clientFrom(const pa_client_info& info) {
    PulseClient client;
    client.index = info.index;
    client.pid = pidProperty(info.proplist);
    client.name = property(info.proplist, PA_PROP_APPLICATION_NAME);
    client.applicationId = property(info.proplist, PA_PROP_APPLICATION_ID);
    client.binary = property(info.proplist, PA_PROP_APPLICATION_PROCESS_BINARY);
    return client;
}

template <typename Item, typename Info, Item (*convert)(const Info&)>
std::vector<Item> PulseControl::list(pa_operation* (*start)(pa_context*,
                                                            void (*)(pa_context*, const Info*, int, void*),
                                                            void*)) {
    Collected<Item> reply{&m_context, {}};
    if (!request([&](pa_context* context) { return start(context, &collect<Item, Info, convert>, &reply); }))
        return {};
    return std::move(reply.items);
}

std::vector<PulseClient> PulseControl::clients() {
    return list<PulseClient, pa_client_info, clientFrom>(pa_context_get_client_info_list);
}

std::vector<PulseSinkInput> PulseControl::sinkInputs() {
    return list<PulseSinkInput, pa_sink_input_info, sinkInputFrom>(pa_context_get_sink_input_info_list);
}

std::vector<PulseSink> PulseControl::sinks() {
    return list<PulseSink, pa_sink_info, sinkFrom>(pa_context_get_sink_info_list);
}

std::optional<std::uint32_t> PulseControl::loadModule(const std::string& name, const std::string& arguments) {
    struct IndexReply {
        PulseContext* context;
        std::uint32_t index = PA_INVALID_INDEX;
    } reply{&m_context};
    auto callback = [](pa_context*, std::uint32_t index, void* userdata) {
        auto* indexReply = static_cast<IndexReply*>(userdata);
        indexReply->index = index;
        indexReply->context->signal();
    };
    if (!request([&](pa_context* context) {
            return pa_context_load_module(context, name.c_str(), arguments.c_str(), callback, &reply);
        }) ||
        reply.index == PA_INVALID_INDEX)
        return std::nullopt;
    return reply.index;
}

bool PulseControl::unloadModule(std::uint32_t index) {
    SuccessReply reply{&m_context};
    return request([&](pa_context* context) {
               return pa_context_unload_module(context, index, onSuccess, &reply);
           }) &&
           reply.succeeded;
}

bool PulseControl::moveSinkInput(std::uint32_t sinkInput, const std::string& sinkName) {
    SuccessReply reply{&m_context};
    return request([&](pa_context* context) {
               return pa_context_move_sink_input_by_name(context, sinkInput, sinkName.c_str(), onSuccess,
                                                         &reply);
           }) &&
           reply.succeeded;
}

bool PulseControl::subscribe(pa_subscription_mask_t mask) {
    SuccessReply reply{&m_context};
    return request(
               [&](pa_context* context) { return pa_context_subscribe(context, mask, onSuccess, &reply); }) &&
           reply.succeeded;
}

#include "sound/OriginalLoopback.h"

#include <algorithm>
#include <cstring>
#include <pulse/introspect.h>
#include <pulse/volume.h>
#include <vector>

namespace {

struct Loopback {
    std::uint32_t index;
    std::uint8_t channels;
};

struct LoopbackQuery {
    PulseContext* context;
    std::string hostPid;
    std::vector<Loopback> found;
};

void onSinkInput(pa_context*, const pa_sink_input_info* info, int eol, void* userdata) {
    auto* query = static_cast<LoopbackQuery*>(userdata);
    if (eol != 0 || !info) {
        query->context->signal();
        return;
    }
    const char* name = pa_proplist_gets(info->proplist, PA_PROP_MEDIA_NAME);
    const char* pid = pa_proplist_gets(info->proplist, OriginalLoopback::kHostPidProperty);
    if (name && pid && std::strcmp(name, OriginalLoopback::kMediaName) == 0 && query->hostPid == pid)
        query->found.push_back({info->index, info->volume.channels});
}

} // namespace

std::string OriginalLoopback::moduleArguments(const std::string& monitorSource, pid_t hostPid) {
    // The monitor stays its source; the sink starts as the default, and the host moves it. Low latency: the
    // original plays under the translation, which comes later anyway.
    return "source=" + monitorSource + " source_dont_move=true latency_msec=30 sink_input_properties='" +
           PA_PROP_MEDIA_NAME + "=" + kMediaName + " " + kHostPidProperty + "=" + std::to_string(hostPid) +
           "'";
}

void OriginalLoopback::setVolume(pa_context* context, std::uint32_t index, std::uint8_t channels,
                                 int percent) {
    pa_cvolume volume;
    pa_cvolume_set(
        &volume, std::max<std::uint8_t>(channels, 1),
        pa_volume_t(std::uint64_t(PA_VOLUME_NORM) * std::uint64_t(std::clamp(percent, 0, 100)) / 100));
    if (pa_operation* operation = pa_context_set_sink_input_volume(context, index, &volume, nullptr, nullptr))
        pa_operation_unref(operation);
}

bool OriginalLoopback::setLevel(PulseContext& context, pid_t hostPid, int percent) {
    PulseContext::Lock lock(context);
    std::string error;
    pa_context* ready = context.readyContext(&error);
    if (!ready)
        return false;
    LoopbackQuery query{&context, std::to_string(hostPid), {}};
    if (!context.wait(pa_context_get_sink_input_info_list(ready, onSinkInput, &query)))
        return false;
    for (const Loopback& loopback : query.found)
        setVolume(ready, loopback.index, loopback.channels, percent);
    return !query.found.empty();
}

#include "audio/MicrophoneChoice.h"

#include "audio/AudioServer.h"
#include "audio/VirtualDevice.h"

#include <algorithm>

bool MicrophoneChoice::isRealInput(const PulseDevice& source) {
    if (source.isMonitor() || source.sampleRateHz == 0 || source.channels == 0)
        return false;
    // Ours by name or by what meeting programs show; its sink's monitor is caught above.
    return source.name != kVirtualSourceName && source.description != kVirtualSourceDescription &&
           !source.name.starts_with(kVirtualDeviceUID);
}

std::optional<PulseDevice> MicrophoneChoice::choose(const std::vector<PulseDevice>& sources,
                                                    const std::string& defaultSource,
                                                    const std::string& preferred) {
    if (!preferred.empty()) {
        const auto chosen = std::ranges::find_if(sources, [&](const PulseDevice& source) {
            return source.name == preferred && isRealInput(source);
        });
        if (chosen != sources.end())
            return *chosen;
    }
    const auto byDefault = std::ranges::find_if(sources, [&](const PulseDevice& source) {
        return source.name == defaultSource && isRealInput(source);
    });
    if (byDefault != sources.end())
        return *byDefault;
    const auto first = std::ranges::find_if(sources, isRealInput);
    if (first != sources.end())
        return *first;
    return std::nullopt;
}

std::optional<PulseDevice> MicrophoneChoice::find(std::string* serverError, const std::string& preferred) {
    PulseContext& server = AudioServer::context();
    const std::optional<PulseContext::Defaults> defaults = server.defaults(serverError);
    if (!defaults)
        return std::nullopt;
    const std::vector<PulseDevice> sources = server.sources(serverError);
    return choose(sources, defaults->source, preferred);
}

std::vector<PulseDevice> MicrophoneChoice::inputs() {
    std::vector<PulseDevice> sources = AudioServer::context().sources();
    std::erase_if(sources, [](const PulseDevice& source) { return !isRealInput(source); });
    return sources;
}

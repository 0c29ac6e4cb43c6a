#pragma once

#include "sound/PulseDevice.h"

#include <optional>
#include <string>
#include <vector>

// Which source is the user's microphone: a real input, never the monitor of an output (the user's own
// headphones) and never the virtual microphone Orvanta itself feeds.
class MicrophoneChoice {
public:
    static bool isRealInput(const PulseDevice& source);
    // `preferred` when it is a real input in `sources`, else the default source when it is one, else the
    // first real input in `sources`' order.
    static std::optional<PulseDevice> choose(const std::vector<PulseDevice>& sources,
                                             const std::string& defaultSource,
                                             const std::string& preferred = {});
    // Asks the application's sound server (waits, bounded). Nothing when there is no real input;
    // `serverError` is set when the server itself failed.
    static std::optional<PulseDevice> find(std::string* serverError, const std::string& preferred = {});
    // Every real input, in the server's order (waits, bounded).
    static std::vector<PulseDevice> inputs();
};

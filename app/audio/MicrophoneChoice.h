#pragma once

#include "PulseDevice.h"

#include <optional>
#include <string>
#include <vector>

// Which source is the user's microphone: a real input, never the monitor of an output (the user's own
// headphones) and never the virtual microphone Orvanta itself feeds.
class MicrophoneChoice {
public:
    static bool isRealInput(const PulseDevice& source);
    // The default source when it is a real input, else the first real input in `sources`' order.
    static std::optional<PulseDevice> choose(const std::vector<PulseDevice>& sources,
                                             const std::string& defaultSource);
    // Asks the application's sound server (waits, bounded). Nothing when there is no real input;
    // `serverError` is set when the server itself failed.
    static std::optional<PulseDevice> find(std::string* serverError);
};

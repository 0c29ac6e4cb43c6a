#pragma once

#include <cstdint>
#include <pulse/def.h>
#include <string>

// A sink or source of the sound server.
struct PulseDevice {
    std::uint32_t index = PA_INVALID_INDEX;
    std::string name;
    std::string description;
    // The device's own rate and channel count.
    std::uint32_t sampleRateHz = 0;
    std::uint32_t channels = 0;
    // Sources only: the sink whose output this source carries; PA_INVALID_INDEX for an input.
    std::uint32_t monitorOfSink = PA_INVALID_INDEX;

    bool isMonitor() const { return monitorOfSink != PA_INVALID_INDEX; }
};

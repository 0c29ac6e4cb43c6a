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
    // Sinks only: the source that carries everything the sink plays.
    std::string monitorSource;
    // Sinks only: the active port or the device says it plays through loudspeakers (a laptop's own, a
    // speaker); false for headphones and for what does not say.
    bool loudspeakers = false;

    bool isMonitor() const { return monitorOfSink != PA_INVALID_INDEX; }
};

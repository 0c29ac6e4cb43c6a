#pragma once

#include "sound/PulseContext.h"

#include <cstdint>
#include <string>
#include <sys/types.h>

// The loopback through which a capture host that took the meeting's streams into its private sink lets the
// user still hear them, at a level: module-loopback from that sink's monitor, started on the default sink and
// moved by the host to the sink the streams came from, its stream named kMediaName and tagged with the
// host's pid. The level is the stream's volume in percent, as
// the desktop's mixer shows it (100 = unchanged).
class OriginalLoopback {
public:
    static constexpr const char* kMediaName = "Orvanta_original";
    static constexpr const char* kHostPidProperty = "orvanta.capture.host_pid";

    // The module-loopback arguments for host `hostPid` playing `monitorSource`.
    static std::string moduleArguments(const std::string& monitorSource, pid_t hostPid);
    // Loop thread or under Lock; never waits. Sets sink input `index` (of `channels` channels) to `percent`.
    static void setVolume(pa_context* context, std::uint32_t index, std::uint8_t channels, int percent);
    // Takes the lock; waits (bounded). Sets the loopback of host `hostPid` to `percent`; false when there is
    // none (yet) or the server failed.
    static bool setLevel(PulseContext& context, pid_t hostPid, int percent);
};

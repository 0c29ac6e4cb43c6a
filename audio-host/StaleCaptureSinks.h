#pragma once

#include <string>
#include <string_view>

class PulseControl;

// Private capture sinks left behind by a host that was killed: their streams are sent back to the sinks
// they came from (the default sink when that is gone) and the sinks are unloaded.
class StaleCaptureSinks {
public:
    static constexpr std::string_view kNamePrefix = "orvanta_capture_";

    // Under the connection's Lock; waits. With `ownToo`, this host's own earlier sinks count as stale as well
    // (it is starting over after the server came back).
    static void clean(PulseControl& control, bool ownToo = false);
    // Whether the host whose pid the sink's owner property holds is still running.
    static bool ownerAlive(const std::string& hostPid, bool ownToo = false);
};

#pragma once

#include "audio-host/PulseControl.h"

#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

class ProcessTable;

struct Source {
    pid_t pid = 0;
    std::string label;
    std::string bundleId;
    bool active = false;
};

// The --list output: the applications the sound server knows, helpers grouped under their application,
// playing ones first, then by label; always one valid JSON array.
class SourceList {
public:
    // Applications among `clients` (a pid and a name), without the helpers that descend from a listed
    // client of the same program; active when it or a descendant has a stream not corked. Left out: the
    // process `excluded` and all its descendants (the application that asked, so it can never pick
    // itself, and this host), and the sound server's own processes.
    static std::vector<Source> build(const std::vector<PulseClient>& clients,
                                     const std::vector<PulseSinkInput>& sinkInputs,
                                     const ProcessTable& processes, pid_t excluded);
    // Whether a client is part of the sound server (PipeWire, its session manager, PulseAudio).
    static bool isSoundServer(const PulseClient& client);
    static std::string format(const std::vector<Source>& sources);
    // JSON string content: quotes, backslashes and control characters escaped, invalid UTF-8 replaced.
    static std::string escape(std::string_view text);
    // Connects, clears stale capture sinks, lists and prints; "[]" when the server cannot be reached.
    static void print();
};

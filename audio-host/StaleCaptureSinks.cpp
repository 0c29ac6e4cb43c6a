#include "audio-host/StaleCaptureSinks.h"

#include "audio-host/CaptureSinkJournal.h"
#include "audio-host/PulseControl.h"

#include <cstdlib>
#include <fstream>
#include <set>
#include <unistd.h>

bool StaleCaptureSinks::ownerAlive(const std::string& hostPid, bool ownToo) {
    char* end = nullptr;
    const long pid = std::strtol(hostPid.c_str(), &end, 10);
    if (hostPid.empty() || !end || *end != '\0' || pid <= 0)
        return false;
    if (pid == ::getpid())
        return !ownToo;
    // A recycled pid belongs to some other program: compare the command name (kept to 15 bytes).
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name == std::string("orvanta-audio-host").substr(0, 15);
}

void StaleCaptureSinks::clean(PulseControl& control, bool ownToo) {
    const std::vector<PulseSink> sinks = control.sinks();
    std::set<std::string> sinkNames;
    for (const PulseSink& sink : sinks)
        sinkNames.insert(sink.name);
    for (const PulseSink& sink : sinks) {
        if (sink.name.rfind(kNamePrefix, 0) != 0 || ownerAlive(sink.hostPid, ownToo))
            continue;
        const CaptureSinkJournal journal(sink.name);
        const auto origins = journal.load();
        for (const PulseSinkInput& input : control.sinkInputs()) {
            if (input.sink != sink.index)
                continue;
            const auto origin = origins.find(input.index);
            const bool known = origin != origins.end() && sinkNames.count(origin->second) &&
                               origin->second.rfind(kNamePrefix, 0) != 0;
            control.moveSinkInput(input.index, known ? origin->second : std::string("@DEFAULT_SINK@"));
        }
        if (sink.ownerModule != PA_INVALID_INDEX)
            control.unloadModule(sink.ownerModule);
        journal.remove();
    }
}

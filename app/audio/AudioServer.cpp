#include "audio/AudioServer.h"

PulseContext& AudioServer::context() {
    static PulseContext instance(
        {.applicationName = "Orvanta", .applicationId = "orvanta", .iconName = "orvanta"});
    return instance;
}

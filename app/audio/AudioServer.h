#pragma once

#include "sound/PulseContext.h"

// The application's one connection to the sound server, shared by its outputs and inputs.
class AudioServer {
public:
    static PulseContext& context();
};

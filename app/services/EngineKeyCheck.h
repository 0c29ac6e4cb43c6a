#pragma once

#include "engines/EngineCheck.h"
#include "services/EngineKeys.h"

#include <QCoroTask>
#include <QString>

// Tries the user's keys lane by lane as "orvanta-server check" does (the same EngineCheck), up to the engine
// accepting its setup, which proves the key, the model and the region; and words the first problem for the
// window. Main thread.
class EngineKeyCheck {
public:
    // Empty text when every lane of `keys` works, else what to do about the first one that does not.
    static QCoro::Task<QString> run(EngineKeys::Keys keys);
    static QString messageFor(EngineCheck::Problem problem);
};

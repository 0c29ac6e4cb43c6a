#pragma once

#include <QString>
#include <QStringView>

#include <string>

// What the user reads when a sound device cannot be used: one sentence per device and situation, saying
// what happened and what to do. The sound server's own words (libpulse's error texts, PipeWire's through
// pipewire-pulse) never reach the window; they go to the log.
class SoundProblem {
public:
    enum class Device { output, microphone, virtualMicrophone };
    enum class Situation {
        // The server does not answer (not running, stopped, restarted too slowly).
        serverDown,
        // There is no such device to start with.
        missing,
        // The device went away (unplugged, module unloaded).
        gone,
        // Anything else the server refused.
        failed,
    };

    // The situation a libpulse error code stands for.
    static Situation situationOf(int serverCode);
    static QStringView key(Device device, Situation situation);
    static QString message(Device device, Situation situation);
    static QString message(Device device, int serverCode) { return message(device, situationOf(serverCode)); }
    // Logs the server's own text (as "sound_problem") and returns the sentence for the window.
    static QString reported(Device device, Situation situation, const std::string& serverText);
};

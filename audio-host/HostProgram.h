#pragma once

#include <string>
#include <vector>

// The capture host's entry: the command line, then listing or capturing until a signal, the loss of the
// parent or a closed standard output.
class HostProgram {
public:
    enum class Mode { Usage, List, Capture };
    // The engines' usual input rate, as the application's default mint has it; the application names the
    // rate of the lane it captures for.
    static constexpr int kDefaultSampleRateHz = 16000;
    struct CommandLine {
        Mode mode = Mode::Usage;
        std::string target;
        bool muteOriginal = false;
        // With muteOriginal: how loud (percent) the user still hears the taken streams (--original-level).
        int originalLevel = 0;
        // The rate delivered on standard output (--rate); the application asks for its engine's.
        int sampleRateHz = kDefaultSampleRateHz;
    };

    static CommandLine parse(const std::vector<std::string>& arguments);
    // Runs the program and returns its exit status (capture mode ends the process itself).
    static int run(int argc, char** argv);

private:
    static int runCapture(const CommandLine& commandLine);
};

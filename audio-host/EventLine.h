#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The event lines of the capture host on standard error. Each line is written with one write() of the
// whole line and its line feed, so lines from the main and watchdog threads never interleave.
class EventLine {
public:
    static constexpr std::string_view kUsage = "usage: orvanta-audio-host --list | --target pid:<n>|system "
                                               "[--mute-original [--original-level <0-100>]] [--rate <hz>]";
    // The sound server went away (restart, crash); capture resumes with "server_back" or ends with the
    // error "server_lost".
    static constexpr std::string_view kServerLost = R"({"event":"server_lost"})";
    static constexpr std::string_view kServerBack = R"({"event":"server_back"})";

    // The format of what standard output carries: mono s16le at `sampleRateHz`.
    static std::string format(int sampleRateHz);
    static std::string error(std::string_view code);
    static std::string warning(std::string_view code, std::int64_t cycles);
    static std::string globalTap(std::int64_t excludedProcesses);

    // Writes `line` and a line feed to standard error in one write; a failed write is not retried.
    static void emit(std::string_view line);
};

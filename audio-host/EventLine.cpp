#include "audio-host/EventLine.h"

#include <unistd.h>

std::string EventLine::format(int sampleRateHz) {
    return R"({"event":"format","sampleRate":)" + std::to_string(sampleRateHz) +
           R"(,"channels":1,"encoding":"s16le"})";
}

std::string EventLine::error(std::string_view code) {
    std::string line = R"({"event":"error","code":")";
    line += code;
    line += R"("})";
    return line;
}

std::string EventLine::warning(std::string_view code, std::int64_t cycles) {
    std::string line = R"({"event":"warning","code":")";
    line += code;
    line += R"(","cycles":)";
    line += std::to_string(cycles);
    line += '}';
    return line;
}

std::string EventLine::globalTap(std::int64_t excludedProcesses) {
    return R"({"event":"global_tap","excluded_processes":)" + std::to_string(excludedProcesses) + '}';
}

void EventLine::emit(std::string_view line) {
    std::string text(line);
    text += '\n';
    (void)!::write(STDERR_FILENO, text.data(), text.size());
}

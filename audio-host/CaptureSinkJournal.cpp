#include "CaptureSinkJournal.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

CaptureSinkJournal::CaptureSinkJournal(std::string captureSinkName)
    : m_captureSinkName(std::move(captureSinkName)) {}

std::string CaptureSinkJournal::folder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime)
        return std::string(runtime) + "/orvanta-audio-host";
    return "/tmp/orvanta-audio-host-" + std::to_string(::getuid());
}

std::string CaptureSinkJournal::path() const {
    return folder() + "/" + m_captureSinkName + ".journal";
}

void CaptureSinkJournal::save(const std::map<std::uint32_t, std::string>& origins) const {
    const std::string dir = folder();
    ::mkdir(dir.c_str(), 0700);
    std::ostringstream text;
    for (const auto& [sinkInput, sinkName] : origins)
        text << sinkInput << ' ' << sinkName << '\n';
    const std::string body = text.str();
    // Written beside and renamed, so a host killed mid-write leaves the previous journal whole.
    const std::string temporary = path() + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    const bool written = ::write(fd, body.data(), body.size()) == static_cast<ssize_t>(body.size());
    ::close(fd);
    if (written)
        std::rename(temporary.c_str(), path().c_str());
    else
        std::remove(temporary.c_str());
}

std::map<std::uint32_t, std::string> CaptureSinkJournal::load() const {
    std::map<std::uint32_t, std::string> origins;
    std::ifstream file(path());
    std::string line;
    while (std::getline(file, line)) {
        const auto space = line.find(' ');
        if (space == std::string::npos || space + 1 >= line.size())
            continue;
        char* end = nullptr;
        const unsigned long sinkInput = std::strtoul(line.c_str(), &end, 10);
        if (end != line.c_str() + space)
            continue;
        origins[static_cast<std::uint32_t>(sinkInput)] = line.substr(space + 1);
    }
    return origins;
}

void CaptureSinkJournal::remove() const {
    std::remove(path().c_str());
}

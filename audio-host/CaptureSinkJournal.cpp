#include "audio-host/CaptureSinkJournal.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

CaptureSinkJournal::CaptureSinkJournal(std::string captureSinkName)
    : m_captureSinkName(std::move(captureSinkName)) {}

std::optional<std::string> CaptureSinkJournal::folder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string path = runtime && *runtime ? std::string(runtime) + "/orvanta-audio-host"
                                                 : "/tmp/orvanta-audio-host-" + std::to_string(::getuid());
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return std::nullopt;
    // In /tmp anyone may have made the name first (or a link to elsewhere): use it only when it is a real
    // folder of this user that nobody else can enter.
    struct stat status;
    if (::lstat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid() ||
        (status.st_mode & 077) != 0)
        return std::nullopt;
    return path;
}

std::optional<std::string> CaptureSinkJournal::path() const {
    const auto dir = folder();
    if (!dir)
        return std::nullopt;
    return *dir + "/" + m_captureSinkName + ".journal";
}

void CaptureSinkJournal::save(const std::map<std::uint32_t, std::string>& origins) const {
    const auto file = path();
    if (!file)
        return;
    std::ostringstream text;
    for (const auto& [sinkInput, sinkName] : origins)
        text << sinkInput << ' ' << sinkName << '\n';
    const std::string body = text.str();
    // Written beside and renamed, so a host killed mid-write leaves the previous journal whole.
    const std::string temporary = *file + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return;
    const bool written = ::write(fd, body.data(), body.size()) == static_cast<ssize_t>(body.size());
    ::close(fd);
    if (written)
        std::rename(temporary.c_str(), file->c_str());
    else
        ::unlink(temporary.c_str());
}

std::map<std::uint32_t, std::string> CaptureSinkJournal::load() const {
    std::map<std::uint32_t, std::string> origins;
    const auto file = path();
    if (!file)
        return origins;
    const int fd = ::open(file->c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return origins;
    std::string body;
    char buffer[4096];
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;)
        body.append(buffer, static_cast<std::size_t>(got));
    ::close(fd);
    std::istringstream lines(body);
    std::string line;
    while (std::getline(lines, line)) {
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
    if (const auto file = path())
        ::unlink(file->c_str());
}

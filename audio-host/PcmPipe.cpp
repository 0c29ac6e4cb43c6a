#include "audio-host/PcmPipe.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

PcmPipe::PcmPipe(int fd, std::size_t sampleRateHz)
    : m_fd(fd)
    , m_backlogLimitSamples(sampleRateHz * kBacklogSeconds) {
    // The write end of the application's pipe is the host's alone, so the flag changes nobody else's
    // writes. A terminal is shared with the shell and stays as it is; so does a pipe that standard error
    // shares (2>&1), whose event lines must not be dropped.
    struct stat output {};
    struct stat errors {};
    if (::fstat(fd, &output) != 0 || !S_ISFIFO(output.st_mode))
        return;
    if (::fstat(STDERR_FILENO, &errors) == 0 && errors.st_dev == output.st_dev &&
        errors.st_ino == output.st_ino)
        return;
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

bool PcmPipe::write(std::vector<std::int16_t> block) {
    if (m_closed)
        return false;
    m_backlogSamples += block.size();
    m_backlog.push_back(std::move(block));
    while (!m_backlog.empty()) {
        const std::vector<std::int16_t>& front = m_backlog.front();
        const std::size_t bytes = front.size() * sizeof(std::int16_t);
        const ssize_t written = ::write(m_fd, reinterpret_cast<const char*>(front.data()) + m_frontWritten,
                                        bytes - m_frontWritten);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN)
                break;
            m_closed = true;
            m_backlog.clear();
            m_backlogSamples = 0;
            return false;
        }
        m_frontWritten += static_cast<std::size_t>(written);
        if (m_frontWritten < bytes)
            continue;
        m_frontWritten = 0;
        m_backlogSamples -= front.size();
        m_backlog.pop_front();
    }
    while (m_backlogSamples > m_backlogLimitSamples && m_backlog.size() > 1)
        dropOldest();
    return true;
}

void PcmPipe::dropOldest() {
    // A block partly out is finished first: the reader must never see half of one.
    const auto oldest = m_backlog.begin() + (m_frontWritten > 0 ? 1 : 0);
    m_backlogSamples -= oldest->size();
    m_backlog.erase(oldest);
    ++m_droppedBlocks;
}

#include "audio-host/HostProgram.h"

#include "audio-host/Capture.h"
#include "audio-host/EventLine.h"
#include "audio-host/PulseCaptureBackend.h"
#include "audio-host/SourceList.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <optional>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

// Whole hertz from 8 kHz to 192 kHz, digits only.
std::optional<int> parseRate(const std::string& text) {
    if (text.empty() || text.size() > 6 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const int rate = std::stoi(text);
    if (rate < 8000 || rate > 192000)
        return std::nullopt;
    return rate;
}

} // namespace

HostProgram::CommandLine HostProgram::parse(const std::vector<std::string>& arguments) {
    CommandLine commandLine;
    if (arguments.empty())
        return commandLine;
    if (arguments[0] == "--list") {
        commandLine.mode = Mode::List;
        return commandLine;
    }
    if (arguments[0] != "--target" || arguments.size() < 2)
        return commandLine;
    CommandLine capture{.mode = Mode::Capture, .target = arguments[1]};
    for (std::size_t i = 2; i < arguments.size(); ++i) {
        if (arguments[i] == "--mute-original") {
            capture.muteOriginal = true;
        } else if (arguments[i] == "--original-level" && i + 1 < arguments.size()) {
            const std::string& text = arguments[++i];
            if (text.empty() || text.size() > 3 || !std::all_of(text.begin(), text.end(), ::isdigit) ||
                std::stoi(text) > 100)
                return commandLine;
            capture.originalLevel = std::stoi(text);
        } else if (arguments[i] == "--rate" && i + 1 < arguments.size()) {
            const std::optional<int> rate = parseRate(arguments[++i]);
            if (!rate)
                return commandLine;
            capture.sampleRateHz = *rate;
        } else {
            return commandLine;
        }
    }
    return capture;
}

int HostProgram::run(int argc, char** argv) {
    const CommandLine commandLine = parse(std::vector<std::string>(argv + 1, argv + argc));
    // A reader that went away must not kill the host before it has put every stream back.
    std::signal(SIGPIPE, SIG_IGN);
    switch (commandLine.mode) {
    case Mode::Usage:
        EventLine::emit(EventLine::kUsage);
        return 2;
    case Mode::List:
        SourceList::print();
        return 0;
    case Mode::Capture:
        return runCapture(commandLine);
    }
    return 2;
}

int HostProgram::runCapture(const CommandLine& commandLine) {
    // Blocked before any thread starts, so every thread inherits the mask and the signals arrive only
    // through the signalfd below, on the main thread.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&stopSignals, signal);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    const int signalFd = signalfd(-1, &stopSignals, SFD_CLOEXEC);
    const int outputClosedFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    const int serverLostFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    const pid_t parent = ::getppid();
    const auto notify = [](int fd) {
        const std::uint64_t one = 1;
        (void)!::write(fd, &one, sizeof one);
    };

    // Never destroyed: the process ends with _exit right after the teardown, while the watchdog may still
    // be running.
    auto backend = std::make_unique<PulseCaptureBackend>();
    backend->setOriginalLevel(commandLine.originalLevel);
    auto* capture = new Capture(
        std::move(backend), double(commandLine.sampleRateHz), [=] { notify(outputClosedFd); },
        [=] { notify(serverLostFd); });
    const int status = capture->start(commandLine.target, commandLine.muteOriginal);
    if (status != 0)
        ::_exit(status);

    using Clock = std::chrono::steady_clock;
    constexpr auto kRetryInterval = std::chrono::milliseconds(250);
    auto nextParentCheck = Clock::now() + std::chrono::seconds(1);
    std::optional<Clock::time_point> recoverBy;
    Clock::time_point nextAttempt;
    // Standard output is watched for an error too: a reader that closed the pipe must end the capture
    // even while nothing is being written.
    pollfd fds[4] = {
        {signalFd, POLLIN, 0}, {outputClosedFd, POLLIN, 0}, {STDOUT_FILENO, 0, 0}, {serverLostFd, POLLIN, 0}};
    for (;;) {
        const auto wakeAt = recoverBy ? std::min(nextParentCheck, nextAttempt) : nextParentCheck;
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(wakeAt - Clock::now());
        const int ready = ::poll(fds, 4, static_cast<int>(std::max<std::int64_t>(0, wait.count())));
        if (ready > 0) {
            if (fds[2].revents & POLLNVAL)
                fds[2].fd = -1;
            if ((fds[0].revents | fds[1].revents) & (POLLIN | POLLERR) ||
                fds[2].revents & (POLLERR | POLLHUP))
                break;
            if (fds[3].revents & POLLIN) {
                std::uint64_t count = 0;
                (void)!::read(serverLostFd, &count, sizeof count);
                if (!recoverBy) {
                    recoverBy = Clock::now() + Capture::kRecoveryTime;
                    nextAttempt = Clock::now();
                }
            }
        }
        if (recoverBy && Clock::now() >= nextAttempt) {
            if (capture->recover()) {
                recoverBy.reset();
            } else if (Clock::now() >= *recoverBy) {
                ::_exit(capture->giveUp());
            } else {
                nextAttempt = Clock::now() + kRetryInterval;
            }
        }
        if (Clock::now() >= nextParentCheck) {
            if (::getppid() != parent)
                break;
            nextParentCheck += std::chrono::seconds(1);
        }
    }
    capture->teardown();
    ::_exit(0);
}

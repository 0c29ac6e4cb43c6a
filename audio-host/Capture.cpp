#include "audio-host/Capture.h"

#include "audio-host/EventLine.h"
#include "audio-host/ProcessTable.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <pthread.h>
#include <unistd.h>

namespace {

// Linux keeps thread names to 15 bytes, too short for "orvanta-audio-host.watchdog"; the process name
// already says which program the thread belongs to.
constexpr const char* kWatchdogThreadName = "host.watchdog";

// "pid:" and a decimal number that fits a signed 32-bit integer.
std::optional<pid_t> parsePidTarget(std::string_view target) {
    constexpr std::string_view prefix = "pid:";
    if (target.substr(0, prefix.size()) != prefix)
        return std::nullopt;
    std::string_view digits = target.substr(prefix.size());
    if (!digits.empty() && digits.front() == '+')
        digits.remove_prefix(1);
    if (digits.empty())
        return std::nullopt;
    std::int32_t pid = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return static_cast<pid_t>(pid);
}

} // namespace

Capture::Capture(std::unique_ptr<CaptureBackend> backend, double outputSampleRateHz,
                 std::function<void()> outputClosed, std::function<void()> serverLost)
    : m_backend(std::move(backend))
    , m_outputSampleRateHz(outputSampleRateHz)
    , m_outputClosed(std::move(outputClosed))
    , m_lastNonSilentAt(Clock::now().time_since_epoch().count())
    , m_serverLost(std::move(serverLost)) {}

Capture::~Capture() {
    teardown();
    {
        std::lock_guard guard(m_quitLock);
        m_quit = true;
    }
    m_quitChanged.notify_all();
    if (m_watchdog.joinable())
        m_watchdog.join();
}

int Capture::fail(std::string_view code, bool releaseFirst) {
    if (releaseFirst)
        teardown();
    EventLine::emit(EventLine::error(code));
    return 1;
}

int Capture::start(std::string_view target, bool muteOriginal) {
    std::optional<CaptureSelection> selection;
    if (target == "system") {
        selection = CaptureSelection::allExcept(::getppid());
    } else if (const auto pid = parsePidTarget(target)) {
        selection = CaptureSelection::processTree(*pid);
    } else {
        return fail("bad_target", false);
    }
    if (!m_backend->open())
        return fail("activation_failed", true);

    std::vector<pid_t> tree = ProcessTable().descendants(selection->root());
    if (!selection->excludes())
        std::erase(tree, ::getpid()); // the host's own connection is not the target's audio
    const std::vector<pid_t> withAudio = m_backend->processesWithAudio(tree);
    if (selection->excludes())
        EventLine::emit(EventLine::globalTap(static_cast<std::int64_t>(withAudio.size())));
    else if (withAudio.empty())
        return fail("target_gone", true);

    switch (m_backend->prepare(*selection, muteOriginal)) {
    case CaptureBackend::Result::Ok:
        break;
    case CaptureBackend::Result::ActivationFailed:
        return fail("activation_failed", true);
    case CaptureBackend::Result::InitializeFailed:
        return fail("initialize_failed", true);
    }

    m_converter =
        Resampler::create(m_backend->sampleRateHz(), m_outputSampleRateHz, SOXR_FLOAT32_I, SOXR_INT16_I);
    if (!m_converter)
        return fail("initialize_failed", true);
    m_blocks = PcmBlocks(static_cast<std::size_t>(m_outputSampleRateHz) / 100);
    EventLine::emit(EventLine::format(static_cast<int>(m_outputSampleRateHz)));
    m_output = std::make_unique<PcmPipe>(STDOUT_FILENO, static_cast<std::size_t>(m_outputSampleRateHz));

    const auto consumer = [this](const float* samples, std::size_t count) { consume(samples, count); };
    const auto lost = [this] {
        if (m_serverLost)
            m_serverLost();
    };
    if (m_backend->start(consumer, lost) != CaptureBackend::Result::Ok)
        return fail("initialize_failed", true);
    startWatchdog();
    return 0;
}

void Capture::consume(const float* samples, std::size_t count) {
    if (!samples)
        return;
    m_cycleCount.fetch_add(1, std::memory_order_relaxed);
    if (count == 0)
        return;
    const Clock::time_point now = Clock::now();
    float peak = 0.0f;
    for (std::size_t i = 0; i < count; ++i)
        peak = std::max(peak, std::fabs(samples[i]));
    if (peak > kSilenceThreshold) {
        m_sawAudio.store(true, std::memory_order_relaxed);
        m_lastNonSilentAt.store(now.time_since_epoch().count(), std::memory_order_relaxed);
    }
    if (!m_output)
        return;
    if (m_blocks.waiting() == 0)
        m_firstWaitingAt = now;
    convert(samples, static_cast<std::int64_t>(count));
    write(now - m_firstWaitingAt >= kBatch, now);
}

void Capture::convert(const float* samples, std::int64_t count) {
    for (std::int64_t done = 0; done < count;) {
        const std::int64_t frames = std::min(count - done, kBlockFrames);
        const auto capacity =
            Resampler::outputCapacity(frames, m_converter->inputRateHz(), m_converter->outputRateHz());
        if (m_converted.size() < static_cast<std::size_t>(capacity))
            m_converted.resize(static_cast<std::size_t>(capacity));
        const std::int64_t produced =
            m_converter->process(samples + done, frames, m_converted.data(), capacity);
        if (produced > 0)
            m_blocks.append(m_converted.data(), static_cast<std::size_t>(produced));
        done += frames;
    }
}

void Capture::write(bool flush, Clock::time_point now) {
    bool wrote = false;
    while (auto block = m_blocks.next(flush)) {
        // PCM on the wire is little-endian; so is every machine this builds for.
        static_assert(std::endian::native == std::endian::little);
        if (!m_output->write(std::move(*block))) {
            m_output.reset();
            if (m_outputClosed)
                m_outputClosed();
            return;
        }
        wrote = true;
    }
    // What is left came with the newest delivery.
    if (wrote)
        m_firstWaitingAt = now;
}

void Capture::teardown() {
    if (m_tornDown)
        return;
    m_tornDown = true;
    // Once the back end has stopped, no delivery runs any more and the tail is this thread's to write.
    m_backend->stop();
    if (m_output)
        write(true, Clock::now());
}

bool Capture::recover() {
    if (!m_lossReported) {
        m_lossReported = true;
        EventLine::emit(EventLine::kServerLost);
    }
    if (m_backend->recover(std::chrono::seconds(1)) != CaptureBackend::Result::Ok)
        return false;
    m_lossReported = false;
    EventLine::emit(EventLine::kServerBack);
    return true;
}

int Capture::giveUp() {
    return fail("server_lost", true);
}

void Capture::startWatchdog() {
    m_watchdog = std::thread([this] {
        pthread_setname_np(pthread_self(), kWatchdogThreadName);
        runWatchdog();
    });
}

void Capture::runWatchdog() {
    for (;;) {
        {
            std::unique_lock guard(m_quitLock);
            if (m_quitChanged.wait_for(guard, std::chrono::seconds(1), [this] { return m_quit; }))
                return;
        }
        if (m_sawAudio.load(std::memory_order_relaxed) || m_warnedAboutSilence)
            continue;
        const auto since = Clock::now() - Clock::time_point(Clock::duration(m_lastNonSilentAt.load()));
        if (std::chrono::duration<double>(since).count() > kSilenceWarningSeconds) {
            m_warnedAboutSilence = true;
            const std::int64_t cycles = m_cycleCount.load(std::memory_order_relaxed);
            EventLine::emit(
                EventLine::warning(cycles == 0 ? "no_io_cycles" : "silent_no_permission", cycles));
        }
    }
}

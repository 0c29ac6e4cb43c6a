#include "audio/CaptureHostFeed.h"

#include "audio/AudioServer.h"
#include "audio/CaptureHost.h"
#include "sound/OriginalLoopback.h"
#include "support/Log.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

CaptureHostFeed::CaptureHostFeed(CaptureHost& host)
    : m_host(host) {}

void CaptureHostFeed::setOnPcm(std::function<void(const QByteArray&)> handler) {
    m_host.setOnPCM(std::move(handler));
}

std::optional<QString> CaptureHostFeed::start(const QString& target, double sampleRateHz) {
    m_target = target;
    m_sampleRateHz = sampleRateHz;
    return launch();
}

std::optional<QString> CaptureHostFeed::launch() {
    const int level = heardLevel();
    m_launchedLevel = level;
    std::optional<QString> failure =
        m_host.start(m_target, level < kUntouchedLevel, int(std::lround(m_sampleRateHz)), level);
    m_running = !failure;
    return failure;
}

void CaptureHostFeed::stop() {
    m_running = false;
    m_host.stop();
}

std::optional<QString> CaptureHostFeed::setOriginal(bool muted, int levelPercent) {
    m_muted = muted;
    m_level = std::clamp(levelPercent, 0, kUntouchedLevel);
    const int level = heardLevel();
    if (!m_running || level == m_launchedLevel)
        return std::nullopt;
    // A loopback exists only between silent and untouched; anything else needs another kind of capture.
    const bool loopbackCarries =
        m_launchedLevel > 0 && m_launchedLevel < kUntouchedLevel && level > 0 && level < kUntouchedLevel;
    if (loopbackCarries &&
        OriginalLoopback::setLevel(AudioServer::context(), pid_t(m_host.hostPid()), level)) {
        m_launchedLevel = level;
        Log::write(u"original_level", {{u"percent"_s, level}});
        return std::nullopt;
    }
    Log::write(u"capture_restarting", {{u"original_level"_s, level}});
    return launch();
}

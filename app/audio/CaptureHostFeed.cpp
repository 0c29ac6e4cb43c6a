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

QString CaptureHostFeed::start(const QString& target, bool muteOriginal, double sampleRateHz) {
    m_target = target;
    m_sampleRateHz = sampleRateHz;
    m_muted = muteOriginal;
    return launch();
}

QString CaptureHostFeed::launch() {
    const int level = heardLevel();
    m_launchedLevel = level;
    const QString failure =
        m_host.start(m_target, level < kUntouchedLevel, int(std::lround(m_sampleRateHz)), level)
            .value_or(QString());
    m_running = failure.isEmpty();
    return failure;
}

void CaptureHostFeed::stop() {
    m_running = false;
    m_host.stop();
}

QString CaptureHostFeed::setOriginal(bool muted, int levelPercent) {
    m_muted = muted;
    m_level = std::clamp(levelPercent, 0, kUntouchedLevel);
    const int level = heardLevel();
    if (!m_running || level == m_launchedLevel)
        return {};
    // A loopback exists only between silent and untouched; anything else needs another kind of capture.
    const bool loopbackCarries =
        m_launchedLevel > 0 && m_launchedLevel < kUntouchedLevel && level > 0 && level < kUntouchedLevel;
    if (loopbackCarries &&
        OriginalLoopback::setLevel(AudioServer::context(), pid_t(m_host.helperPid()), level)) {
        m_launchedLevel = level;
        Log::write(u"original_level", {{u"percent"_s, level}});
        return {};
    }
    Log::write(u"capture_restarting", {{u"original_level"_s, level}});
    return launch();
}

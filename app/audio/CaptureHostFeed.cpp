#include "audio/CaptureHostFeed.h"

#include "audio/CaptureHost.h"

#include <cmath>

CaptureHostFeed::CaptureHostFeed(CaptureHost& host)
    : m_host(host) {}

void CaptureHostFeed::setOnPcm(std::function<void(const QByteArray&)> handler) {
    m_host.setOnPCM(std::move(handler));
}

QString CaptureHostFeed::start(const QString& target, bool muteOriginal, double sampleRateHz) {
    return m_host.start(target, muteOriginal, int(std::lround(sampleRateHz))).value_or(QString());
}

void CaptureHostFeed::stop() {
    m_host.stop();
}

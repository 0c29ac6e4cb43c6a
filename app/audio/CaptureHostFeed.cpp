#include "audio/CaptureHostFeed.h"

#include "audio/CaptureHost.h"

CaptureHostFeed::CaptureHostFeed(CaptureHost& host)
    : m_host(host) {}

void CaptureHostFeed::setOnPcm(std::function<void(const QByteArray&)> handler) {
    m_host.setOnPCM(std::move(handler));
}

QString CaptureHostFeed::start(const QString& target, bool muteOriginal) {
    return m_host.start(target, muteOriginal).value_or(QString());
}

void CaptureHostFeed::stop() {
    m_host.stop();
}

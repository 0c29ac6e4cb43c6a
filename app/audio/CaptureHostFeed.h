#pragma once

#include "translation/CaptureFeed.h"

class CaptureHost;

// The translator's meeting audio from the capture host.
class CaptureHostFeed final : public CaptureFeed {
public:
    explicit CaptureHostFeed(CaptureHost& host);

    void setOnPcm(std::function<void(const QByteArray&)> handler) override;
    QString start(const QString& target, bool muteOriginal, double sampleRateHz) override;
    void stop() override;

private:
    CaptureHost& m_host;
};

#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// The meeting's audio: mono 16-bit PCM at the rate asked for at start.
class CaptureFeed {
public:
    virtual ~CaptureFeed() = default;
    // Receives each chunk on the network thread; an empty function removes the handler.
    virtual void setOnPcm(std::function<void(const QByteArray&)> handler) = 0;
    // The failure's description, or empty when capture started.
    virtual QString start(const QString& target, bool muteOriginal, double sampleRateHz) = 0;
    virtual void stop() = 0;
};

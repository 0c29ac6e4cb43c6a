#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// The meeting's audio: the capture host's 24 kHz mono 16-bit PCM.
class CaptureFeed {
public:
    virtual ~CaptureFeed() = default;
    // Receives each chunk on the network thread; an empty function removes the handler.
    virtual void setOnPcm(std::function<void(const QByteArray&)> handler) = 0;
    // The failure's description, or empty when capture started.
    virtual QString start(const QString& target, bool muteOriginal) = 0;
    virtual void stop() = 0;
};

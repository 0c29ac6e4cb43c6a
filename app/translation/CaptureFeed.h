#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

// The meeting's audio: mono 16-bit PCM at the rate asked for at start.
class CaptureFeed {
public:
    virtual ~CaptureFeed() = default;
    // Receives each chunk on the network thread; an empty function removes the handler.
    virtual void setOnPcm(std::function<void(const QByteArray&)> handler) = 0;
    // The user-facing failure, or nothing when capture started.
    virtual std::optional<QString> start(const QString& target, double sampleRateHz) = 0;
    virtual void stop() = 0;
};

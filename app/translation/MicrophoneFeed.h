#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

// The user's microphone, converted once to mono 16-bit PCM at the rate the outbound engine takes.
class MicrophoneFeed {
public:
    virtual ~MicrophoneFeed() = default;
    // Delivers each buffer, converted to `sampleRateHz`, to `onPcm` on the network thread until stop(). The
    // user-facing failure ("No microphone available.", ...), or nothing when recording started.
    virtual std::optional<QString> start(double sampleRateHz,
                                         std::function<void(const QByteArray&)> onPcm) = 0;
    virtual void stop() = 0;
};

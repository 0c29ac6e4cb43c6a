#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// The user's microphone, converted once to mono 16-bit PCM at the rate the outbound engine takes.
class MicrophoneFeed {
public:
    struct Started {
        // The input device's own rate, for the log.
        double inputSampleRate = 0;
        // The failure's description ("No microphone available.", ...), or empty on success.
        QString failure;
    };

    virtual ~MicrophoneFeed() = default;
    // Delivers each buffer, converted to `sampleRateHz`, to `onPcm` on the network thread until stop().
    virtual Started start(double sampleRateHz, std::function<void(const QByteArray&)> onPcm) = 0;
    virtual void stop() = 0;
};

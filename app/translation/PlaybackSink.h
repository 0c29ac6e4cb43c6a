#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Where one lane's translation is played: translated 16-bit mono PCM at the rate the lane's engine was
// minted with. The headphones for the inbound lane, the virtual microphone for the outbound one.
//
// Threads: start and stop on the main thread; enqueue on the network thread; dropQueued on any thread.
class PlaybackSink {
public:
    virtual ~PlaybackSink() = default;
    // The user-facing failure, or nothing when playback started.
    virtual std::optional<QString> start(double sourceSampleRateHz) = 0;
    virtual void enqueue(const QByteArray& pcm) = 0;
    // Drops what is queued but not yet played.
    virtual void dropQueued() = 0;
    // Stops playing what is queued.
    virtual void stop() = 0;
};

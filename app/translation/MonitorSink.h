#pragma once

#include <QByteArray>
#include <QString>

// The user's headphones: plays translated 16-bit mono PCM.
class MonitorSink {
public:
    virtual ~MonitorSink() = default;
    // The failure's description, or empty when playback started.
    virtual QString start(double sourceSampleRate) = 0;
    virtual void setVolume(float volume) = 0;
    // Any thread.
    virtual void enqueue(const QByteArray& pcm) = 0;
    // Drops what is queued but not yet played. Any thread.
    virtual void dropQueued() = 0;
    virtual void stop() = 0;
};

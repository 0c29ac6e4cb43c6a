#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <vector>

// Mixes the record streams of one capture into one mono stream.
// Each stream's frames are averaged over its channels (no gain change, whatever the server's own downmix
// would do). Mixed frames are handed out as soon as every stream has them. A stream that stays behind for
// longer than the patience (one period) is not waited for: it adds silence for what it missed, and what
// it delivers later joins the mix at the current position. Patience is counted in time, not frames:
// servers deliver streams in bunches, and a stream a few fragments behind for a moment is not stalled.
// Used on one thread (the sound server's loop).
class StreamMixer {
public:
    using Key = const void*;
    using Consumer = std::function<void(const float* samples, std::size_t count)>;
    using Clock = std::chrono::steady_clock;

    explicit StreamMixer(std::chrono::milliseconds patience);

    void add(Key stream);
    void remove(Key stream);
    void clear();
    bool empty() const { return m_streams.empty(); }

    // Appends `frames` interleaved frames of `channels` channels; null `data` is a hole (silence).
    void append(Key stream, const float* data, std::size_t frames, unsigned channels);
    // Hands what is ready at `now` to `consumer` in one call.
    void mix(const Consumer& consumer, Clock::time_point now);

private:
    std::chrono::milliseconds m_patience;
    std::optional<Clock::time_point> m_behindSince; // some stream has had less than another since then
    std::map<Key, std::vector<float>> m_streams;
    std::vector<float> m_mixed;
};

#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <vector>

// Mixes the record streams of one capture into one mono stream.
// Each stream's frames are averaged over its channels (no gain change, whatever the server's own downmix
// would do). Mixed frames are handed out as soon as every stream has them; a stream that has fallen more
// than one period behind the others is not waited for: it adds silence for what it missed, and what it
// delivers later joins the mix at the current position. Used on one thread (the sound server's loop).
class StreamMixer {
public:
    using Key = const void*;
    using Consumer = std::function<void(const float* samples, std::size_t count)>;

    explicit StreamMixer(std::size_t periodFrames);

    void add(Key stream);
    void remove(Key stream);
    void clear();
    bool empty() const { return m_streams.empty(); }

    // Appends `frames` interleaved frames of `channels` channels; null `data` is a hole (silence).
    void append(Key stream, const float* data, std::size_t frames, unsigned channels);
    // Hands what is ready to `consumer` in one call.
    void mix(const Consumer& consumer);

private:
    std::size_t m_periodFrames;
    std::map<Key, std::vector<float>> m_streams;
    std::vector<float> m_mixed;
};

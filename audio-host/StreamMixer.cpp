#include "audio-host/StreamMixer.h"

#include <algorithm>
#include <cstdint>

StreamMixer::StreamMixer(std::chrono::milliseconds patience)
    : m_patience(patience) {}

void StreamMixer::add(Key stream) {
    m_streams[stream];
}

void StreamMixer::remove(Key stream) {
    m_streams.erase(stream);
    m_behindSince.reset();
}

void StreamMixer::clear() {
    m_streams.clear();
    m_behindSince.reset();
}

void StreamMixer::append(Key stream, const float* data, std::size_t frames, unsigned channels) {
    const auto found = m_streams.find(stream);
    if (found == m_streams.end() || channels == 0)
        return;
    std::vector<float>& samples = found->second;
    if (!data) {
        samples.insert(samples.end(), frames, 0.0f);
        return;
    }
    if (channels == 1) {
        samples.insert(samples.end(), data, data + frames);
        return;
    }
    const float scale = 1.0f / static_cast<float>(channels);
    for (std::size_t frame = 0; frame < frames; ++frame) {
        float sum = 0.0f;
        for (unsigned channel = 0; channel < channels; ++channel)
            sum += data[frame * channels + channel];
        samples.push_back(sum * scale);
    }
}

void StreamMixer::mix(const Consumer& consumer, Clock::time_point now) {
    if (m_streams.empty())
        return;
    std::size_t least = SIZE_MAX;
    std::size_t most = 0;
    for (const auto& [stream, samples] : m_streams) {
        least = std::min(least, samples.size());
        most = std::max(most, samples.size());
    }
    std::size_t frames = least;
    if (most > least) {
        if (!m_behindSince)
            m_behindSince = now;
        if (now - *m_behindSince >= m_patience)
            frames = most;
    }
    if (frames == 0)
        return;
    m_behindSince.reset();
    if (m_streams.size() == 1) {
        std::vector<float>& only = m_streams.begin()->second;
        consumer(only.data(), only.size());
        only.clear();
        return;
    }
    m_mixed.assign(frames, 0.0f);
    for (auto& [stream, samples] : m_streams) {
        const std::size_t take = std::min(frames, samples.size());
        for (std::size_t i = 0; i < take; ++i)
            m_mixed[i] += samples[i];
        samples.erase(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(take));
    }
    consumer(m_mixed.data(), frames);
}

#pragma once

#include <QtGlobal>

#include <memory>
#include <vector>

namespace webrtc {
class AudioProcessing;
}

// Takes the echo of what the speakers play out of the microphone: WebRTC's canceller (extended filter,
// delay estimated from the signals themselves, so no device latencies are asked for) with its high-pass
// filter and noise suppression off, so the user's own voice passes as it came. Both signals are mono at
// the same rate (8, 16, 32 or 48 kHz) and are worked through in 10 ms blocks; what does not fill a block
// waits for the next call, so the output lags the input by under one block.
//
// Threads: not thread-safe; one thread feeds both signals (the uplink's network thread).
class EchoCanceller {
public:
    // Nothing when the rate is not one the canceller works at or it cannot be created.
    static std::unique_ptr<EchoCanceller> create(int sampleRateHz);
    ~EchoCanceller();

    int sampleRateHz() const { return m_rate; }
    // What the speakers played, as it was sent to them.
    void playback(const float* samples, qint64 frames);
    // The microphone's frames; appends the cleaned ones to `out` (whole blocks only).
    void capture(const float* samples, qint64 frames, std::vector<float>& out);

private:
    EchoCanceller(int sampleRateHz, webrtc::AudioProcessing* processing);

    int m_rate;
    qint64 m_block;
    std::unique_ptr<webrtc::AudioProcessing> m_processing;
    std::vector<float> m_played;
    std::vector<float> m_recorded;
    std::vector<float> m_cleaned;
};

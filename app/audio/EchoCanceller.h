#pragma once

#include <QtGlobal>

#include <memory>
#include <vector>

namespace webrtc {
class AudioProcessing;
}

// Takes the echo of what the speakers play out of the microphone: WebRTC's canceller (extended filter,
// delay estimated from the signals themselves) with its high-pass filter and noise suppression off, so
// the user's own voice passes as it came. Both signals are mono at the same rate (8, 16, 32 or 48 kHz)
// and are worked through in 10 ms blocks, one block of the speakers' signal before each of the
// microphone's: the canceller keeps its reference buffer steady only when fed in that lockstep.
//
// The two signals are paired by frame count from align(): which speakers' frame goes with the
// microphone's frame 0. A move of it smaller than kRealignMs is taken as jitter of the streams' posting,
// so the pairing stays put. A microphone block waits for its speakers' block for at most kMostHeldMs;
// past that, or before anything is known of the speakers, the speakers count as silent for it and their
// late frames are dropped when they come, so the pairing holds.
//
// Threads: not thread-safe; one thread feeds both signals (the uplink's network thread).
class EchoCanceller {
public:
    // How long a microphone block waits for the speakers' block recorded at the same time.
    static constexpr int kMostHeldMs = 40;
    // A new alignment closer than this to the one in use is taken as jitter of the streams' posting.
    static constexpr int kRealignMs = 25;

    // Nothing when the rate is not one the canceller works at or it cannot be created.
    static std::unique_ptr<EchoCanceller> create(int sampleRateHz);
    ~EchoCanceller();

    int sampleRateHz() const { return m_rate; }
    // What the speakers played, continuing the frames given before.
    void playback(const float* samples, qint64 frames);
    // `speakersMinusMicrophone`: the index of the speakers' frame played at the moment the microphone
    // recorded its frame 0 (frames counted from the first ever given to each).
    void align(qint64 speakersMinusMicrophone);
    // The microphone's frames; appends the cleaned ones to `out` (whole blocks only).
    void capture(const float* samples, qint64 frames, std::vector<float>& out);
    // Microphone blocks worked through, and those of them without the speakers' block (it came too late or
    // not at all).
    qint64 blocks() const { return m_blocks; }
    qint64 blocksWithoutPlayback() const { return m_blocksWithoutPlayback; }

    // What the canceller itself reports, for the event log: how much of the echo it took out (dB, over its
    // last measuring interval and on average so far) and the echo's delay behind the paired speakers'
    // signal it estimates (median and spread over the last second, in ms; the share of estimates too
    // unsteady to cancel with). Values it has not measured yet are -1; ERLE is -100 while nothing plays.
    struct State {
        int erleDb = -1;
        int erleAverageDb = -1;
        int delayMs = -1;
        int delaySpreadMs = -1;
        float poorDelays = -1.0f;
    };
    State state() const;

private:
    EchoCanceller(int sampleRateHz, webrtc::AudioProcessing* processing);
    // Fills m_pairedPlayback with the speakers' block for microphone frames [at, at + block); false when
    // it should wait for more of the speakers.
    bool pairedPlayback(qint64 at, bool mayWait);

    int m_rate;
    qint64 m_block;
    std::unique_ptr<webrtc::AudioProcessing> m_processing;
    // The speakers' frames with indices [m_playedEnd - m_played.size(), m_playedEnd).
    std::vector<float> m_played;
    qint64 m_playedEnd = 0;
    // Speakers' frames before this index were paired (or passed) and are dropped when they come.
    qint64 m_playedUsed = 0;
    // The microphone's frames from index m_recordedStart on, waiting for their speakers' block.
    std::vector<float> m_recorded;
    qint64 m_recordedStart = 0;
    qint64 m_offset = 0;
    bool m_aligned = false;
    qint64 m_blocks = 0;
    qint64 m_blocksWithoutPlayback = 0;
    std::vector<float> m_pairedPlayback;
    std::vector<float> m_cleaned;
};

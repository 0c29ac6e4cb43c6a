/*
 * Cancels echo by feeding WebRTC's audio processing matched 10 ms blocks of speaker and microphone
 * samples. playback() and capture() each append to their own buffer, and align() sets the offset
 * that turns a microphone frame index into a speaker one. capture() does the work: for each whole
 * block it asks pairedPlayback() for the matching speaker block, then processes both or leaves the
 * rest for a later call. Frame indices run on from the first sample given, so trimming a buffer
 * does not shift the pairing.
 */
#include "audio/EchoCanceller.h"

#include <algorithm>
#include <cstdlib>
#include <webrtc/modules/audio_processing/include/audio_processing.h>

namespace {

bool workableRate(int rate) {
    return rate == 8000 || rate == 16000 || rate == 32000 || rate == 48000;
}

} // namespace

std::unique_ptr<EchoCanceller> EchoCanceller::create(int sampleRateHz) {
    if (!workableRate(sampleRateHz))
        return nullptr;
    webrtc::Config config;
    config.Set<webrtc::ExtendedFilter>(new webrtc::ExtendedFilter(true));
    config.Set<webrtc::DelayAgnostic>(new webrtc::DelayAgnostic(true));
    webrtc::AudioProcessing* processing = webrtc::AudioProcessing::Create(config);
    if (!processing)
        return nullptr;
    // Takes ownership before the settings are made, so a failed one frees the processor on return.
    std::unique_ptr<EchoCanceller> canceller(new EchoCanceller(sampleRateHz, processing));
    webrtc::EchoCancellation* echo = processing->echo_cancellation();
    if (echo->enable_drift_compensation(false) != webrtc::AudioProcessing::kNoError ||
        echo->set_suppression_level(webrtc::EchoCancellation::kHighSuppression) !=
            webrtc::AudioProcessing::kNoError ||
        echo->Enable(true) != webrtc::AudioProcessing::kNoError ||
        echo->enable_metrics(true) != webrtc::AudioProcessing::kNoError ||
        echo->enable_delay_logging(true) != webrtc::AudioProcessing::kNoError ||
        processing->high_pass_filter()->Enable(false) != webrtc::AudioProcessing::kNoError)
        return nullptr;
    return canceller;
}

// A block is a hundredth of a second: 480 frames at 48000 Hz, 80 at 8000.
EchoCanceller::EchoCanceller(int sampleRateHz, webrtc::AudioProcessing* processing)
    : m_rate(sampleRateHz)
    , m_block(sampleRateHz / 100)
    , m_processing(processing)
    , m_pairedPlayback(size_t(m_block))
    , m_cleaned(size_t(m_block)) {}

// Defined here because unique_ptr needs the complete webrtc::AudioProcessing to delete it, and the
// header only declares it.
EchoCanceller::~EchoCanceller() = default;

// A query that fails leaves its fields at their defaults.
EchoCanceller::State EchoCanceller::state() const {
    State state;
    webrtc::EchoCancellation* echo = m_processing->echo_cancellation();
    webrtc::EchoCancellation::Metrics metrics;
    if (echo->GetMetrics(&metrics) == webrtc::AudioProcessing::kNoError) {
        state.erleDb = metrics.echo_return_loss_enhancement.instant;
        state.erleAverageDb = metrics.echo_return_loss_enhancement.average;
    }
    int median = -1;
    int spread = -1;
    float poor = -1.0f;
    if (echo->GetDelayMetrics(&median, &spread, &poor) == webrtc::AudioProcessing::kNoError) {
        state.delayMs = median;
        state.delaySpreadMs = spread;
        state.poorDelays = poor;
    }
    return state;
}

// Drops frames whose turn has passed. With m_playedEnd at 1000, nothing held and m_playedUsed at
// 1200, 480 new frames lose their first 200 and 280 are kept.
void EchoCanceller::playback(const float* samples, qint64 frames) {
    const qint64 start = m_playedEnd - qint64(m_played.size());
    m_playedEnd += frames;
    m_played.insert(m_played.end(), samples, samples + frames);
    const qint64 stale = std::clamp(m_playedUsed - start, qint64(0), qint64(m_played.size()));
    m_played.erase(m_played.begin(), m_played.begin() + stale);
}

// At 48000 Hz the limit is 1200 frames: a move of 1199 is ignored, one of 1200 is adopted. The
// first call is always adopted.
void EchoCanceller::align(qint64 speakersMinusMicrophone) {
    if (m_aligned && std::abs(speakersMinusMicrophone - m_offset) < qint64(m_rate) * kRealignMs / 1000)
        return;
    m_offset = speakersMinusMicrophone;
    m_aligned = true;
}

// Returning false changes nothing, so the same block can be asked for again.
bool EchoCanceller::pairedPlayback(qint64 at, bool mayWait) {
    const qint64 from = at + m_offset;
    if (!m_aligned) {
        if (mayWait)
            return false;
        // Without an offset it is unknown which speaker frames were passed, so m_playedUsed stays
        // put.
        std::fill(m_pairedPlayback.begin(), m_pairedPlayback.end(), 0.0f);
        ++m_blocksWithoutPlayback;
        return true;
    }
    // A block that is only partly there counts as missing too, though the frames that did come are
    // used.
    if (from + m_block > m_playedEnd) {
        if (mayWait)
            return false;
        ++m_blocksWithoutPlayback;
    }
    // What is gone already or has not come counts as silence.
    const qint64 start = m_playedEnd - qint64(m_played.size());
    for (qint64 i = 0; i < m_block; ++i) {
        const qint64 frame = from + i;
        m_pairedPlayback[size_t(i)] =
            frame >= start && frame < m_playedEnd ? m_played[size_t(frame - start)] : 0.0f;
    }
    // Never moves back, so frames already passed stay dropped even when a new alignment points
    // earlier.
    m_playedUsed = std::max(m_playedUsed, from + m_block);
    const qint64 used = std::clamp(m_playedUsed - start, qint64(0), qint64(m_played.size()));
    m_played.erase(m_played.begin(), m_played.begin() + used);
    return true;
}

void EchoCanceller::capture(const float* samples, qint64 frames, std::vector<float>& out) {
    m_recorded.insert(m_recorded.end(), samples, samples + frames);
    const webrtc::StreamConfig mono(m_rate, 1);
    const qint64 mostHeld = qint64(m_rate) * kMostHeldMs / 1000;
    qint64 done = 0;
    for (; done + m_block <= qint64(m_recorded.size()); done += m_block) {
        // At 48000 Hz mostHeld is 1920 frames. With 1920 held the first block may not wait; the
        // 1440 left after it may.
        if (!pairedPlayback(m_recordedStart + done, qint64(m_recorded.size()) - done < mostHeld))
            break;
        ++m_blocks;
        // The speaker block goes in before its microphone block. Its output is not needed, so
        // m_cleaned serves as scratch space and is overwritten below.
        const float* reverse[] = {m_pairedPlayback.data()};
        float* reverseOut[] = {m_cleaned.data()};
        m_processing->ProcessReverseStream(reverse, mono, mono, reverseOut);
        float* block = m_recorded.data() + done;
        const float* source[] = {block};
        float* target[] = {m_cleaned.data()};
        // Paired by stream time, what is left is the room's own delay, which the canceller finds.
        m_processing->set_stream_delay_ms(0);
        // On an error the block passes through uncleaned, so `out` still gets one block for each
        // block taken.
        if (m_processing->ProcessStream(source, mono, mono, target) == webrtc::AudioProcessing::kNoError)
            out.insert(out.end(), m_cleaned.begin(), m_cleaned.end());
        else
            out.insert(out.end(), block, block + m_block);
    }
    // Frames short of a block, or still waiting, stay for the next call; m_recordedStart keeps
    // their indices right.
    m_recorded.erase(m_recorded.begin(), m_recorded.begin() + done);
    m_recordedStart += done;
}

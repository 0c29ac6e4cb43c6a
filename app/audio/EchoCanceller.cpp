#include "audio/EchoCanceller.h"

#include <algorithm>
#include <webrtc/modules/audio_processing/include/audio_processing.h>

namespace {

bool workableRate(int rate) {
    return rate == 8000 || rate == 16000 || rate == 32000 || rate == 48000;
}

// Works `pending` off in whole blocks through `step`, keeping the rest for the next call.
template <typename Step> void inBlocks(std::vector<float>& pending, qint64 block, Step step) {
    qint64 done = 0;
    for (; done + block <= qint64(pending.size()); done += block)
        step(pending.data() + done);
    pending.erase(pending.begin(), pending.begin() + done);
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
    std::unique_ptr<EchoCanceller> canceller(new EchoCanceller(sampleRateHz, processing));
    webrtc::EchoCancellation* echo = processing->echo_cancellation();
    if (echo->enable_drift_compensation(false) != webrtc::AudioProcessing::kNoError ||
        echo->set_suppression_level(webrtc::EchoCancellation::kHighSuppression) !=
            webrtc::AudioProcessing::kNoError ||
        echo->Enable(true) != webrtc::AudioProcessing::kNoError ||
        processing->high_pass_filter()->Enable(false) != webrtc::AudioProcessing::kNoError)
        return nullptr;
    return canceller;
}

EchoCanceller::EchoCanceller(int sampleRateHz, webrtc::AudioProcessing* processing)
    : m_rate(sampleRateHz)
    , m_block(sampleRateHz / 100)
    , m_processing(processing)
    , m_cleaned(size_t(m_block)) {}

EchoCanceller::~EchoCanceller() = default;

void EchoCanceller::playback(const float* samples, qint64 frames) {
    m_played.insert(m_played.end(), samples, samples + frames);
    const webrtc::StreamConfig mono(m_rate, 1);
    inBlocks(m_played, m_block, [&](float* block) {
        const float* source[] = {block};
        float* target[] = {m_cleaned.data()};
        m_processing->ProcessReverseStream(source, mono, mono, target);
    });
}

void EchoCanceller::capture(const float* samples, qint64 frames, std::vector<float>& out) {
    m_recorded.insert(m_recorded.end(), samples, samples + frames);
    const webrtc::StreamConfig mono(m_rate, 1);
    inBlocks(m_recorded, m_block, [&](float* block) {
        const float* source[] = {block};
        float* target[] = {m_cleaned.data()};
        // The delay is estimated from the signals; this only tells where to start looking.
        m_processing->set_stream_delay_ms(0);
        if (m_processing->ProcessStream(source, mono, mono, target) == webrtc::AudioProcessing::kNoError)
            out.insert(out.end(), m_cleaned.begin(), m_cleaned.end());
        else
            out.insert(out.end(), block, block + m_block);
    });
}

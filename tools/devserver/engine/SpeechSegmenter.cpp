#include "devserver/engine/SpeechSegmenter.h"

#include <QtEndian>

#include <cmath>
#include <utility>

std::vector<SpeechSegmenter::Segment> SpeechSegmenter::feed(const QByteArray& pcm) {
    std::vector<Segment> ended;
    m_partial.append(pcm);
    const qsizetype whole = m_partial.size() / 2 * 2;
    const auto* data = reinterpret_cast<const uchar*>(m_partial.constData());
    for (qsizetype at = 0; at < whole; at += 2) {
        const double sample = qFromLittleEndian<qint16>(data + at);
        m_sumSquares += sample * sample;
        if (++m_windowFill == m_windowSamples)
            closeWindow(ended);
    }
    m_partial.remove(0, whole);
    return ended;
}

void SpeechSegmenter::closeWindow(std::vector<Segment>& ended) {
    const bool loud = std::sqrt(m_sumSquares / m_windowSamples) > kSpeechRms;
    m_sumSquares = 0;
    m_windowFill = 0;
    const qint64 window = m_windows++;
    if (m_segmentStart < 0) {
        if (loud) {
            m_segmentStart = window;
            m_speechWindows = 1;
            m_quietWindows = 0;
        }
        return;
    }
    if (loud) {
        ++m_speechWindows;
        m_quietWindows = 0;
    } else {
        ++m_quietWindows;
    }
    const qint64 length = window + 1 - m_segmentStart;
    if (m_quietWindows < kQuietWindowsToEnd && length < kMaxSegmentWindows)
        return;
    if (m_speechWindows >= kMinSpeechWindows) {
        ended.push_back({m_segmentStart * kWindowSeconds, double(length - m_quietWindows) * kWindowSeconds});
    }
    m_segmentStart = -1;
}

std::optional<SpeechSegmenter::Segment> SpeechSegmenter::flush() {
    const qint64 start = std::exchange(m_segmentStart, -1);
    if (start < 0 || m_speechWindows < kMinSpeechWindows)
        return std::nullopt;
    return Segment{start * kWindowSeconds, double(m_windows - start - m_quietWindows) * kWindowSeconds};
}

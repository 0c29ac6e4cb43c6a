#pragma once

#include <QByteArray>

#include <algorithm>
#include <optional>
#include <vector>

// Cuts a stream of mono 16-bit PCM into speech segments by short-term energy: a segment starts with a loud
// 20 ms window and ends after a stretch of quiet ones (or when it grows too long).
class SpeechSegmenter {
public:
    static constexpr double kWindowSeconds = 0.02;
    // RMS above this (of 32767) counts as speech.
    static constexpr double kSpeechRms = 400;
    static constexpr int kQuietWindowsToEnd = 15;
    static constexpr int kMaxSegmentWindows = 400;
    // Segments shorter than this are noise.
    static constexpr int kMinSpeechWindows = 5;

    // The stream's rate: the one the connection was minted for.
    explicit SpeechSegmenter(int sampleRateHz)
        : m_windowSamples(std::max(1, int(sampleRateHz * kWindowSeconds))) {}

    struct Segment {
        double startSeconds;
        double durationSeconds;
    };

    // Returns the segments that ended within this chunk.
    std::vector<Segment> feed(const QByteArray& pcm);
    // Ends the stream: the speech in progress, if long enough, is a segment now.
    std::optional<Segment> flush();

private:
    void closeWindow(std::vector<Segment>& ended);

    const int m_windowSamples;
    QByteArray m_partial;
    double m_sumSquares = 0;
    int m_windowFill = 0;
    qint64 m_windows = 0;
    qint64 m_segmentStart = -1;
    int m_speechWindows = 0;
    int m_quietWindows = 0;
};

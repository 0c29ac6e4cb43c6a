#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// What one Gemini message changed in the transcript.
struct GeminiTextUpdate {
    // Whole source text of the turn now in progress; the empty text asks the receiver to clear it.
    std::optional<QString> sourceSnapshot{};
    // Whole translated text of the turn now in progress.
    std::optional<QString> targetSnapshot{};
    // Source text of a turn that has just been closed.
    std::optional<QString> finalSource{};
    // Translated text of that closed turn; present exactly when a turn was closed.
    std::optional<QString> finalTarget{};

    friend bool operator==(const GeminiTextUpdate&, const GeminiTextUpdate&) = default;
};

// Cuts the Gemini dialect's loose transcription fragments into turns. The engine sends no turn ids, so a
// turn ends on its "finished" flag, on the engine's turnComplete or generationComplete, when both sides go
// quiet, after a pause without text, or, when it has run long, at the last full sentence of the source. Used
// on one thread, one message at a time.
class GeminiTranscriptState {
public:
    static constexpr double longTurnSeconds = 12;
    static constexpr double staleSeconds = 4;

    // `content` is the message's "serverContent" object, absent for other messages, which still let
    // the timers run. `now` is monotonic seconds.
    GeminiTextUpdate accept(const std::optional<QJsonObject>& content, double now);
    // Whether text of a turn not yet closed is held.
    bool isOpen() const { return !m_source.isEmpty() || !m_target.isEmpty(); }

private:
    void reset();
    GeminiTextUpdate close(QString source, const QString& carry, double at);
    void markActivity(double now);

    QString m_source;
    QString m_target;
    // The last input transcription carried no text.
    bool m_sourceIdle = false;
    // Output transcriptions without text since the last text of either kind.
    int m_targetIdleCount = 0;
    std::optional<double> m_openedAt;
    double m_lastTextAt = 0;
};

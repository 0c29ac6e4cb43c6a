#pragma once

#include <QList>
#include <QString>

#include <optional>

// What one OpenAI translation event (or a tick of the clock) changed in the transcript.
struct OpenAiTextUpdate {
    // Source text of a turn that has just been closed.
    std::optional<QString> finalSource{};
    // Translated text of that closed turn; present exactly when a turn was closed.
    std::optional<QString> finalTarget{};
    // Whole source text of the turn now open; the empty text asks the receiver to clear it.
    std::optional<QString> sourceSnapshot{};
    // Translated text added to the turn now open.
    std::optional<QString> targetDelta{};

    friend bool operator==(const OpenAiTextUpdate&, const OpenAiTextUpdate&) = default;
};

// Cuts the OpenAI translation stream into turns. The engine streams append-only deltas of source and
// translated text without any turn or segment events, so a turn ends where a listener would hear one end:
// - a pause in the speech: a translated delta whose stream time ("elapsed_ms") is at least pauseMs after
//   the previous one; the source deltas are shared out at the middle of that pause;
// - a long turn: once it spans longTurnMs of stream time or has been open longTurnSeconds, at the next
//   translated delta that ends a sentence;
// - silence on the socket: quietSeconds without text after a finished sentence (the next text, or a tick,
//   closes the turn), staleSeconds after anything;
// - the end of the session (flush()).
// Speech that never got a translation is dropped, as for the other engines. Used on one thread, one event
// at a time; `now` is monotonic seconds.
class OpenAiTranscriptState {
public:
    static constexpr qint64 pauseMs = 1200;
    static constexpr qint64 longTurnMs = 12000;
    static constexpr double longTurnSeconds = 12;
    static constexpr double quietSeconds = 1.5;
    static constexpr double staleSeconds = 4;

    OpenAiTextUpdate acceptSource(const QString& delta, std::optional<qint64> elapsedMs, double now);
    OpenAiTextUpdate acceptTarget(const QString& delta, std::optional<qint64> elapsedMs, double now);
    // Lets the silence rules run while the engine sends nothing.
    OpenAiTextUpdate tick(double now);
    // The session ends: closes the open turn.
    OpenAiTextUpdate flush();
    // Whether text of a turn not yet closed is held.
    bool isOpen() const { return !m_source.isEmpty() || !m_target.isEmpty(); }

private:
    struct Piece {
        QString text;
        std::optional<qint64> elapsedMs;
    };

    // Closes the turn with every translated piece and the source pieces up to `sourceUpTo` in stream time
    // (all of them when absent); the later source pieces open the next turn.
    OpenAiTextUpdate close(std::optional<qint64> sourceUpTo);
    // Closes the turn when its sentence is finished and nothing came for quietSeconds.
    OpenAiTextUpdate closeAfterQuiet(double now);
    // Drops what is open; a source without translation is cleared on the receiver's side.
    OpenAiTextUpdate discard();
    void markActivity(std::optional<qint64> elapsedMs, double now);
    static QString joined(const QList<Piece>& pieces);

    QList<Piece> m_source;
    QList<Piece> m_target;
    std::optional<qint64> m_lastTargetElapsed;
    std::optional<qint64> m_firstElapsed;
    std::optional<double> m_openedAt;
    double m_lastTextAt = 0;
};

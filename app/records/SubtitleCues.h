#pragma once

#include "records/MeetingTurn.h"

#include <QList>
#include <QString>

// A meeting's turns as subtitle cues that players accept: in order, never overlapping, each shown for at
// least a second and at most seven; a long turn is split at sentence ends, its time shared by length.
// Thread-neutral.
class SubtitleCues {
public:
    static constexpr qint64 kMinimumMs = 1000;
    static constexpr qint64 kMaximumMs = 7000;

    struct Cue {
        qint64 startMs = 0;
        qint64 endMs = 0;
        QString text;
    };

    // The translations (`source` false) or what was said (`source` true); turns without that text give none.
    static QList<Cue> build(const QList<MeetingTurn>& turns, bool source);
    // Sentences of `text`, their ends kept (".", "!", "?", "。", "！", "？", "…" and the like).
    static QStringList sentences(const QString& text);
};

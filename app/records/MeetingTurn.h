#pragma once

#include <QDateTime>
#include <QString>

// One finished turn as a meeting record keeps it. A plain value.
struct MeetingTurn {
    // True when the other side spoke, false when the user did.
    bool inbound = false;
    // From the meeting's start, in milliseconds; a turn heard only at its end starts where it ends.
    qint64 startMs = 0;
    qint64 endMs = 0;
    // The same moments on the wall clock.
    QDateTime started;
    QDateTime ended;
    // Empty when the engine labels no speakers or reports no language.
    QString speaker;
    QString language;
    // What was said, and its translation.
    QString source;
    QString target;
};

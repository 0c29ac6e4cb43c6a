#pragma once

#include "records/MeetingTurn.h"

#include <QDateTime>
#include <QList>
#include <QString>

// What one meeting record holds, whichever format it was read from. A plain value.
struct Meeting {
    QDateTime started;
    // The user's language and the other side's, as codes; empty when an old record did not say.
    QString mine;
    QString theirs;
    // The translation line's display name at the time.
    QString line;
    QList<MeetingTurn> turns;
    // A last line cut short (the program ended mid-write) was left out.
    bool torn = false;

    // From the start to the end of the last turn.
    qint64 lengthMs() const { return turns.isEmpty() ? 0 : turns.last().endMs; }
};

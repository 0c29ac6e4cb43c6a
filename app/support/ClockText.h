#pragma once

#include <QDateTime>
#include <QString>

// The time of day with seconds as people read it in the window and in exports: the default locale's own
// style (12- or 24-hour), without the date or the time zone. Thread-neutral.
class ClockText {
public:
    static QString of(const QDateTime& when);
};

#pragma once

#include <QString>

// A turn as plain text, the one form the copied transcript and the meeting's text file share:
// "[clock] Them" (or "Me", with " · speaker" when known), the translation, then what was said, one per
// line. The clock is the caller's: the copy shows the locale's, the file a fixed one it can read back.
// Thread-neutral (the labels are the interface language's at the time of the call).
class TurnText {
public:
    static QString block(bool inbound, const QString& clock, const QString& speaker, const QString& target,
                         const QString& source);
};

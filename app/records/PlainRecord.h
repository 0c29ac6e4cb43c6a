#pragma once

#include "records/Meeting.h"

#include <QString>

#include <optional>

// The plain-text record people read and have kept from earlier versions: a header (product, languages,
// line; the start in the system's long date style), then per turn "[HH:mm:ss] Them" (or "Me", with
// " · speaker" when known), the translation, what was said, an empty line. Labels are in the interface
// language. Thread-neutral, except that the labels follow the current interface language.
class PlainRecord {
public:
    static QString header(const Meeting& meeting);
    static QString block(const MeetingTurn& turn);
    static QString text(const Meeting& meeting);
    // Reads a plain-text record. The start and the languages come from the file name when it has the
    // usual form ("2025-03-01 09-15-42 en-ja.txt"), else from the header and the file's time; the turns'
    // times are the wall-clock stamps, each after the one before (a meeting may cross midnight).
    static std::optional<Meeting> parse(const QString& text, const QString& path, QString* error);
};

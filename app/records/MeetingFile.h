#pragma once

#include "records/Meeting.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The meeting record format: JSON Lines, UTF-8, a header object on the first line, then one object per
// finished turn (docs/meeting-records.md). Every line is complete on its own, so a record cut off by a crash
// loses at most its last line. Thread-neutral.
class MeetingFile {
public:
    static constexpr int kVersion = 1;
    inline static const QString kSuffix = QStringLiteral(".jsonl");

    // The header line and a turn line, each ended by a line feed.
    static QByteArray headerLine(const Meeting& meeting);
    static QByteArray turnLine(const MeetingTurn& turn);
    // Reads a record of this format; nullopt with `error` set when it is not one or from a newer version.
    static std::optional<Meeting> parse(const QByteArray& bytes, QString* error);
    // Reads a record from disk: this format, or an old plain-text record (PlainRecord).
    static std::optional<Meeting> read(const QString& path, QString* error);
};

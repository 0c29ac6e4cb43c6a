#pragma once

#include "support/DesktopReveal.h"

#include <QString>
#include <QVariantMap>

// The event log: one JSON object per line in agent.log. A line is formatted on the caller's thread and
// written by the log's own thread, so write() is safe from any thread and never waits for the disk.
class Log {
public:
    // Opens the log (dropping a file over 5 MiB first), then writes "agent_started". Synchronous.
    static void start();
    // Appends one line: "ts", "event", then the fields in ascending key order, every value as a string.
    // Lines written before start() are dropped.
    static void write(QStringView event, const QVariantMap& fields = {});
    // Waits until every line submitted so far has reached the file.
    static void flush();
    // Shows the log file selected in the file browser; `failed` as DesktopReveal's.
    static void reveal(DesktopReveal::Failed failed);
    static QString filePath();

    // The line write() would append at time `ts` (ISO 8601, UTC, whole seconds).
    static QByteArray formatLine(const QString& ts, QStringView event, const QVariantMap& fields);
    // A value's text with JSON string escaping (quotes, backslashes, control characters; line feed = space).
    static QString escape(const QString& text);
    static QString describe(const QVariant& value);

    static constexpr qint64 kMaxBytesAtStart = qint64(5) * 1024 * 1024;
};

#pragma once

#include <QByteArray>
#include <QString>

// Whole-file replacement that survives a crash or power loss at any moment: readers see the old content
// or the new one, never a mix, and the file is readable by its owner only from its first byte.
class DurableFile {
public:
    // Creates `folder` and missing parents with mode 0700.
    static bool makeFolder(const QString& folder, QString* error);
    // Writes `data` to a temporary file (mode 0600 at creation) beside `path`, flushes it to disk, renames it
    // over `path` and flushes the folder. On failure `path` is untouched and the temporary file removed.
    static bool replace(const QString& path, const QByteArray& data, QString* error);
};

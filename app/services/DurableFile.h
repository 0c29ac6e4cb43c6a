#pragma once

#include <QByteArray>
#include <QString>

// Whole-file replacement that survives a crash or power loss at any moment: readers see the old content
// or the new one, never a mix, and the file is readable by its owner only from its first byte.
class DurableFile {
public:
    // Writes `data` to a temporary file (mode 0600 at creation) beside `path`, flushes it to disk, renames it
    // over `path` and flushes the folder. On failure `path` is untouched and the temporary file removed. Once
    // the rename is done the call succeeds; a failed flush of the folder is only logged.
    static bool replace(const QString& path, const QByteArray& data, QString* error);
};

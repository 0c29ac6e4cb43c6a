#pragma once

#include "records/Meeting.h"

#include <QList>
#include <QString>

// The meetings kept in a records folder, newest first. A meeting is the files of one name: its record
// (MeetingFile) and the plain-text transcript beside it, or only the transcript for records from before
// the record format. Renaming and moving to the desktop's trash act on all of a meeting's files.
// Thread-neutral; the folder is read on every call.
class MeetingLibrary {
public:
    struct Entry {
        // The meeting's name: its files' name without the extension.
        QString name;
        // The file it was read from, the record when there is one.
        QString path;
        Meeting meeting;
    };

    explicit MeetingLibrary(QString folder);

    QList<Entry> list() const;
    // The meeting called `nameOrPath` (a name in the folder, with or without its extension, or a path).
    std::optional<Entry> find(const QString& nameOrPath, QString* error) const;
    // Whether a translation run (of any instance) is still writing the meeting.
    bool isBeingRecorded(const QString& name) const;
    // Renames a meeting's files; false with `error` set when the name is not usable or taken, or the meeting
    // is being recorded.
    bool rename(const QString& name, const QString& newName, QString* error) const;
    // Moves a meeting's files to the trash (the freedesktop trash); not while it is being recorded.
    bool moveToTrash(const QString& name, QString* error) const;
    // The name given, made safe to be a file's name in the folder; empty when nothing of it is.
    static QString cleanName(const QString& name);

private:
    QStringList filesOf(const QString& name) const;

    QString m_folder;
};

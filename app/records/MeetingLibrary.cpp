/*
 * Treats a folder of record files as a list of meetings, where files that share a name and differ
 * only in extension, .jsonl and .txt, are one meeting. Nothing is cached: each call looks at the
 * disk again. Lookups go through find(), which prefers the .jsonl file, while rename() and
 * moveToTrash() get their files from filesOf() and act on all of them. cleanName() is the common
 * gate: a name it would change is refused by filesOf() and isBeingRecorded().
 */
#include "records/MeetingLibrary.h"

#include "records/MeetingFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <sys/file.h>

using namespace Qt::StringLiterals;

namespace {

const QString kText = u".txt"_s;

QString stemOf(const QString& fileName) {
    if (fileName.endsWith(MeetingFile::kSuffix))
        return fileName.chopped(MeetingFile::kSuffix.size());
    if (fileName.endsWith(kText))
        return fileName.chopped(kText.size());
    return fileName;
}

} // namespace

MeetingLibrary::MeetingLibrary(QString folder)
    : m_folder(std::move(folder)) {}

QList<MeetingLibrary::Entry> MeetingLibrary::list() const {
    const QStringList files = QDir(m_folder).entryList({u"*"_s + MeetingFile::kSuffix, u"*"_s + kText},
                                                       QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    // A set, so that a meeting with both files is listed once.
    QSet<QString> names;
    for (const QString& file : files)
        names.insert(stemOf(file));
    QList<Entry> entries;
    for (const QString& name : std::as_const(names)) {
        QString ignored;
        // A record that can't be read is left out of the list and its error dropped.
        if (std::optional<Entry> entry = find(name, &ignored))
            entries.append(*entry);
    }
    // Newest first. Equal start times fall back to the name, because the set above hands names out
    // in no fixed order.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.meeting.started != b.meeting.started ? a.meeting.started > b.meeting.started
                                                      : a.name > b.name;
    });
    return entries;
}

std::optional<MeetingLibrary::Entry> MeetingLibrary::find(const QString& nameOrPath, QString* error) const {
    QStringList candidates;
    const QFileInfo given(nameOrPath);
    if (given.isFile())
        candidates.append(given.absoluteFilePath());
    // A name is looked up in the folder only: "../x" or "/x" never reach out of it by name.
    if (cleanName(nameOrPath) == nameOrPath) {
        // "talk", "talk.jsonl" and "talk.txt" all lead to the same two candidates, the .jsonl one
        // first.
        const QString stem = stemOf(nameOrPath);
        candidates.append(m_folder + u'/' + stem + MeetingFile::kSuffix);
        candidates.append(m_folder + u'/' + stem + kText);
    }
    *error = u"no such meeting"_s;
    // A failed read replaces the error text and the loop goes on, so the .txt file can stand in
    // for an unreadable .jsonl. The text may be set even on success: callers must test the result,
    // not the error.
    for (const QString& path : std::as_const(candidates)) {
        if (!QFileInfo(path).isFile())
            continue;
        if (std::optional<Meeting> meeting = MeetingFile::read(path, error))
            return Entry{stemOf(QFileInfo(path).fileName()), path, *meeting};
    }
    return std::nullopt;
}

QStringList MeetingLibrary::filesOf(const QString& name) const {
    QStringList files;
    // Refusing names that need cleaning keeps renaming and trashing inside the folder. The empty
    // name is clean by that test, so it needs its own.
    if (cleanName(name) != name || name.isEmpty())
        return files;
    for (const QString& suffix : {MeetingFile::kSuffix, kText}) {
        const QString path = m_folder + u'/' + name + suffix;
        if (QFileInfo(path).isFile())
            files.append(path);
    }
    return files;
}

QString MeetingLibrary::cleanName(const QString& name) {
    QString clean;
    for (const QChar c : name)
        if (c != u'/' && c != u'\\' && c.category() != QChar::Other_Control)
            clean += c;
    clean = clean.trimmed();
    // No hidden files, and a name the file system takes (255 bytes, with room for the extension).
    while (clean.startsWith(u'.'))
        clean.remove(0, 1);
    // The limit counts UTF-8 bytes, not characters: 150 letters of two bytes each are 300 bytes
    // and are cut to 100 letters.
    while (clean.toUtf8().size() > 200)
        clean.chop(1);
    // Removing dots or cutting the end can bare a space again: ". a" becomes " a" and then "a".
    return clean.trimmed();
}

bool MeetingLibrary::isBeingRecorded(const QString& name) const {
    QFile record(m_folder + u'/' + name + MeetingFile::kSuffix);
    if (cleanName(name) != name || !record.open(QIODevice::ReadOnly))
        return false;
    // MeetingRecord holds an exclusive lock on the record while its run writes.
    if (::flock(record.handle(), LOCK_SH | LOCK_NB) != 0)
        return errno == EWOULDBLOCK;
    ::flock(record.handle(), LOCK_UN);
    return false;
}

bool MeetingLibrary::rename(const QString& name, const QString& newName, QString* error) const {
    const QString clean = cleanName(newName);
    const QStringList files = filesOf(name);
    if (files.isEmpty()) {
        *error = u"no such meeting"_s;
        return false;
    }
    if (isBeingRecorded(name)) {
        *error = u"being recorded"_s;
        return false;
    }
    if (clean.isEmpty()) {
        *error = u"empty name"_s;
        return false;
    }
    // Has to come before the check for a taken name, which would find the meeting's own files.
    if (clean == name)
        return true;
    // Looks for both extensions, so a .txt meeting can't take the name of a .jsonl one and merge
    // with it.
    if (!filesOf(clean).isEmpty()) {
        *error = u"name taken"_s;
        return false;
    }
    QStringList done;
    for (const QString& file : files) {
        // Skips the folder, the slash and the old name to keep just the extension: for
        // "/r/talk.txt" that is 2 + 1 + 4 = 7 characters, leaving ".txt".
        const QString target = m_folder + u'/' + clean + file.mid(m_folder.size() + 1 + name.size());
        if (!QFile::rename(file, target)) {
            *error = u"cannot rename"_s;
            // Both files keep one name, or the meeting would fall apart into two.
            for (const QString& back : std::as_const(done))
                QFile::rename(m_folder + u'/' + clean + back.mid(m_folder.size() + 1 + name.size()), back);
            return false;
        }
        // Holds the old paths, from which the way back is worked out if the next file fails.
        done.append(file);
    }
    return true;
}

bool MeetingLibrary::moveToTrash(const QString& name, QString* error) const {
    const QStringList files = filesOf(name);
    if (files.isEmpty()) {
        *error = u"no such meeting"_s;
        return false;
    }
    if (isBeingRecorded(name)) {
        *error = u"being recorded"_s;
        return false;
    }
    // The first failure ends the loop with that file's error; a file moved before it stays in the
    // trash.
    for (const QString& file : files) {
        QFile trashed(file);
        if (!trashed.moveToTrash()) {
            *error = trashed.errorString();
            return false;
        }
    }
    return true;
}

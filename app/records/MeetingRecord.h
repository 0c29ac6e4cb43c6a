#pragma once

#include "records/Meeting.h"
#include "support/DesktopReveal.h"

#include <QFile>
#include <QString>

#include <memory>
#include <optional>

// Saves finished turns of one translation run in the records folder, as two files of one name: the
// meeting record (MeetingFile, what the Meetings view and the exports read) and the plain-text transcript
// beside it (PlainRecord). Both appear with the first turn, so a run without turns leaves nothing behind;
// every turn is on the disk at once (written, flushed and synced). Main thread only.
class MeetingRecord {
public:
    MeetingRecord();
    ~MeetingRecord();

    // Closes any open record and prepares the next one's name and header (no file yet).
    void begin(const QString& mine, const QString& theirs, const QString& line);
    // A side's turn began (its first live text): the start time of the turn it will finish.
    void heard(bool inbound);
    // Writes one finished turn; empty speaker and language when unknown.
    void append(bool inbound, const QString& source, const QString& target, const QString& speaker = {},
                const QString& language = {});
    void end();

    static QString folder();
    // Creates the records folder (private) and opens it in the file manager; `failed` as DesktopReveal's.
    static void revealFolder(DesktopReveal::Failed failed);
    // The plain-text file of the current run, once created.
    QString currentFilePath() const;

private:
    bool open();
    static void write(QFile& file, const QByteArray& bytes);
    // Only plain lower-case codes reach a file name, so a setting can never steer the path.
    static QString safeCode(const QString& code);

    std::unique_ptr<QFile> m_record;
    std::unique_ptr<QFile> m_text;
    std::optional<Meeting> m_pending;
    std::optional<QString> m_pendingName;
    std::optional<QDateTime> m_heardInbound;
    std::optional<QDateTime> m_heardOutbound;
};

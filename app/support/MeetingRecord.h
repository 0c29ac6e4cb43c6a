#pragma once

#include <QFile>
#include <QString>

#include <memory>
#include <optional>

// Saves finished turns of one translation run as a plain-text transcript in the records folder. The file
// appears with the first turn, so a run without turns leaves nothing behind. Main thread only.
class MeetingRecord {
public:
    MeetingRecord();
    ~MeetingRecord();

    // Closes any open record and prepares the next one's name and header (no file yet).
    void begin(const QString& mine, const QString& theirs, const QString& line);
    // Writes one turn: the translation before what was said.
    void append(bool inbound, const QString& source, const QString& target);
    void end();

    static QString folder();
    static void revealFolder();
    // The file of the current run, once created.
    QString currentFilePath() const;

private:
    bool open();
    void writeText(const QString& text);
    // Only plain lower-case codes reach a file name, so a setting can never steer the path.
    static QString safeCode(const QString& code);

    std::unique_ptr<QFile> m_handle;
    std::optional<QString> m_pendingHeader;
    std::optional<QString> m_pendingName;
};

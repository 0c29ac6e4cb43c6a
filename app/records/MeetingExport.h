#pragma once

#include "records/Meeting.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// A meeting rendered for use elsewhere: subtitles (SRT, WebVTT) of the translations, of what was said, or
// both as two files; Markdown and plain text with both languages, times and speakers. Thread-neutral,
// except that labels follow the current interface language.
class MeetingExport {
public:
    enum class Format { srt, vtt, md, txt };
    enum class Track { translation, source, both };

    struct File {
        // Put before the extension of the chosen file name: "" for one file, ".translation" or ".source"
        // for the two files of both tracks.
        QString infix;
        QByteArray bytes;
    };

    static std::optional<Format> formatNamed(QStringView name);
    static std::optional<Track> trackNamed(QStringView name);
    static QString extension(Format format);
    // Subtitles of both tracks are two files; everything else is one.
    static QList<File> render(const Meeting& meeting, Format format, Track track);
    // Where each file goes for the file name `path` the user chose ("talk.srt" → "talk.source.srt").
    static QString pathFor(const QString& path, const File& file);

private:
    static QByteArray subtitles(const Meeting& meeting, Format format, bool source);
    static QByteArray markdown(const Meeting& meeting);
};

/*
 * Turns an export command line into a finished file: the options are checked first, then the
 * meeting is looked up in the records folder, rendered in memory and written out. The first
 * problem ends the run through fail(), so no output is opened until the options, the record and
 * the rendering are settled. wanted() reads the raw arguments because it is asked before any Qt
 * application object exists.
 */
#include "records/ExportCommand.h"

#include "records/MeetingExport.h"
#include "records/MeetingLibrary.h"
#include "support/Paths.h"

#include <QCommandLineParser>
#include <QFile>
#include <QSaveFile>

#include <cstdio>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

int fail(int status, const QString& message) {
    std::fprintf(stderr, "Orvanta: %s\n", qPrintable(message));
    return status;
}

} // namespace

bool ExportCommand::wanted(int argc, char** argv) {
    // Starts at 1 to skip the program's own name. The 9 is the length of "--export=", so whatever
    // value follows is ignored here, while "--exports" matches neither test.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--export") == 0 || std::strncmp(argv[i], "--export=", 9) == 0)
            return true;
    return false;
}

int ExportCommand::run(const QStringList& arguments) {
    QCommandLineParser parser;
    const QCommandLineOption meetingOption(
        u"export"_s, u"The meeting: its name in the records folder, or a path."_s, u"MEETING"_s);
    const QCommandLineOption formatOption(u"format"_s, u"srt, vtt, md or txt."_s, u"FORMAT"_s);
    const QCommandLineOption trackOption(u"track"_s,
                                         u"Subtitles of: translation (the default), source or both."_s,
                                         u"TRACK"_s, u"translation"_s);
    const QCommandLineOption outputOption(u"output"_s, u"Write to FILE instead of standard output."_s,
                                          u"FILE"_s);
    parser.addOptions({meetingOption, formatOption, trackOption, outputOption});
    // parse() hands errors back, where process() would print them and end the program itself; the
    // exit status stays this function's to choose.
    if (!parser.parse(arguments))
        return fail(2, parser.errorText());
    if (!parser.isSet(meetingOption) || !parser.isSet(formatOption))
        return fail(
            2, u"usage: Orvanta --export MEETING --format srt|vtt|md|txt [--track translation|source|both] "
               u"[--output FILE]"_s);
    const std::optional<MeetingExport::Format> format =
        MeetingExport::formatNamed(parser.value(formatOption));
    if (!format)
        return fail(2, u"--format must be srt, vtt, md or txt"_s);
    const std::optional<MeetingExport::Track> track = MeetingExport::trackNamed(parser.value(trackOption));
    if (!track)
        return fail(2, u"--track must be translation, source or both"_s);
    QString error;
    const std::optional<MeetingLibrary::Entry> entry =
        MeetingLibrary(Paths::recordsFolder()).find(parser.value(meetingOption), &error);
    if (!entry)
        return fail(1, parser.value(meetingOption) + u": "_s + error);
    const QList<MeetingExport::File> files = MeetingExport::render(entry->meeting, *format, *track);
    if (!parser.isSet(outputOption)) {
        // Only subtitles of both tracks get here with two files; "--format md --track both"
        // renders one and goes on.
        if (files.size() > 1)
            return fail(2, u"--track both writes two files: give --output"_s);
        QFile out;
        // A write can succeed into a buffer and fail later, on a full disk or a closed pipe, so
        // the flush is part of the check.
        if (!out.open(stdout, QIODevice::WriteOnly) || out.write(files.first().bytes) < 0 || !out.flush())
            return fail(1, u"cannot write to standard output"_s);
        return 0;
    }
    // QSaveFile replaces the target only on commit(), so a failed write leaves an earlier file of
    // that name as it was.
    for (const MeetingExport::File& file : files) {
        QSaveFile out(MeetingExport::pathFor(parser.value(outputOption), file));
        if (!out.open(QIODevice::WriteOnly) || out.write(file.bytes) < 0 || !out.commit())
            return fail(1, out.fileName() + u": "_s + out.errorString());
    }
    return 0;
}

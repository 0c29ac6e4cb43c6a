#pragma once

#include <QStringList>

// `Orvanta --export MEETING --format srt|vtt|md|txt [--track translation|source|both] [--output FILE]`:
// renders a kept meeting to standard output or a file and ends, without a display or the sound server.
// MEETING is a name from the records folder or a record's path. Runs on the calling thread.
class ExportCommand {
public:
    // Whether the command line asks for an export.
    static bool wanted(int argc, char** argv);
    // Returns the exit status: 0 done, 1 the meeting or the file failed, 2 a wrong command line.
    static int run(const QStringList& arguments);
};

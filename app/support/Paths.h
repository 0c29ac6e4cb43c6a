#pragma once

#include <QString>

// Where the application keeps its files, following the XDG base directories.
class Paths {
public:
    // $XDG_STATE_HOME/Orvanta (default ~/.local/state/Orvanta): the event log.
    static QString logFolder();
    static QString logFile();
    // $XDG_DATA_HOME/Orvanta (default ~/.local/share/Orvanta): the usage outbox.
    static QString dataFolder();
    // The XDG documents folder + /Orvanta: meeting records.
    static QString recordsFolder();
    // Creates `folder` and its missing parents with mode 0700 (existing ones are left as they are); false
    // with the reason in `error` when that fails or `folder` is not a folder.
    static bool makePrivateFolder(const QString& folder, QString* error);

private:
    static QString xdgFolder(const char* variable, const QString& fallbackUnderHome);
};

#pragma once

#include <QString>

// The server's log: one line per event on standard output (journald adds the time). Never given a
// provider key, a token, a password or a code other than the single-user mode's sign-in code.
class ServerLog {
public:
    static void write(const QString& line);
};

#pragma once

#include <QString>

// Text from outside (an e-mail address, a provider's message) made safe for a line-oriented log.
class LogText {
public:
    // Control characters (line breaks, escape sequences, NUL) as \n, \r, \t or \u00XX; the rest unchanged.
    static QString escaped(const QString& text);
};

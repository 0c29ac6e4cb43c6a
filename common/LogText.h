#pragma once

#include <QString>

// Text from outside (an e-mail address, a provider's message) made safe for a line-oriented log.
class LogText {
public:
    // Control characters (line breaks, escape sequences, NUL) as \n, \r, \t or \u00XX; the rest unchanged.
    static QString escaped(const QString& text);
    // A provider's words cut to a short reason: key-like runs (a provider may quote the key it was sent)
    // replaced by "[…]", at most `limit` characters, escaped.
    static QString masked(const QString& text, qsizetype limit = 120);
};

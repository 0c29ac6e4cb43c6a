#pragma once

#include <QString>

// The sign-in address check both backends apply before sending or checking a code.
class EmailAddress {
public:
    // One "@", a dotted domain, no white space, at most 254 characters.
    static bool plausible(const QString& email);
};

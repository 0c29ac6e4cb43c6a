#pragma once

#include <QString>

// The sign-in address check both backends apply before sending or checking a code.
class EmailAddress {
public:
    // One "@", a dotted domain, no white space, control characters or mail specials (<>()[]\,;:"), at most
    // 254 characters.
    static bool plausible(const QString& email);
    // The one form an address is mailed, stored and signed in as: trimmed, compatibility-composed (NFKC,
    // so a look-alike such as the Kelvin sign becomes the letter it imitates) and lower-case.
    static QString normalised(const QString& email);
};

#pragma once

#include <QString>

// Unguessable identifiers for credentials, from the system's random source.
class RandomToken {
public:
    // `bytes` random bytes as unpadded Base64url text.
    static QString make(int bytes);
    // A decimal code of `digits` digits.
    static QString digits(int digits);
};

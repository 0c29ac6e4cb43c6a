#pragma once

#include <QString>

// One application whose audio can be captured, as the capture host listed it. `id` is the capture
// target ("pid:<n>"); the whole system is not a source but the fixed target "system".
struct CaptureSource {
    QString id;
    QString label;
    bool active = false;

    friend bool operator==(const CaptureSource&, const CaptureSource&) = default;
};

size_t qHash(const CaptureSource& source, size_t seed = 0) noexcept;

#pragma once

#include <QString>

// The real services a test needs, as started by scripts/test. A test that needs one and runs without it
// fails with a message naming what is missing; it never passes silently.
class TestEnvironment {
public:
    // Empty when the PulseAudio test daemon is reachable, else the reason.
    static QString pulseAudioMissing();
    // Empty when a Secret Service answers on the session bus, else the reason.
    static QString secretServiceMissing();
    // Folder of the built programs (build/bin).
    static QString binaryFolder();
};

#define ORVANTA_REQUIRE_PULSEAUDIO()                                                                         \
    do {                                                                                                     \
        const QString missing = TestEnvironment::pulseAudioMissing();                                        \
        if (!missing.isEmpty())                                                                              \
            GTEST_FAIL() << missing.toStdString();                                                           \
    } while (false)

#define ORVANTA_REQUIRE_SECRET_SERVICE()                                                                     \
    do {                                                                                                     \
        const QString missing = TestEnvironment::secretServiceMissing();                                     \
        if (!missing.isEmpty())                                                                              \
            GTEST_FAIL() << missing.toStdString();                                                           \
    } while (false)

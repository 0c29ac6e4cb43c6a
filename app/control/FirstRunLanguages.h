#pragma once

#include "services/VoiceConfig.h"

#include <QString>
#include <QStringList>

#include <optional>

// The languages a user starts with before choosing any: I speak the desktop's language where a lane offers
// it, they speak English, or, when I speak English, the desktop's next language, else `theirs` is empty and
// left to the user (a desktop in another language without English offered: the catalogue's first).
struct FirstRunLanguages {
    QString mine;
    QString theirs;

    // `preferred` as the desktop lists them (QLocale::uiLanguages(): LANGUAGE first, then the locale);
    // a stored choice replaces its side and the other side follows it.
    static FirstRunLanguages choose(const QStringList& preferred, const VoiceConfig& config,
                                    const std::optional<QString>& storedMine,
                                    const std::optional<QString>& storedTheirs);
    // The code names a language the pickers can show.
    static bool isKnown(const QString& code);
};

#include "control/FirstRunLanguages.h"

#include "support/Localization.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

bool offered(const VoiceConfig& config, const QString& code) {
    return std::any_of(config.lanes.cbegin(), config.lanes.cend(),
                       [&](const LaneInfo& lane) { return lane.languages.contains(code); });
}

// The preferred languages as translation language codes that a lane offers, in order, each once:
// "zh-Hant", "zh-TW", "zh-HK" and "zh-MO" are Traditional Chinese, "en-GB" is English.
QStringList offeredCodes(const QStringList& preferred, const VoiceConfig& config) {
    QStringList codes;
    for (const QString& entry : preferred) {
        const QStringList parts = entry.toLower().replace(u'_', u'-').split(u'-');
        QString code = parts.first();
        if (code == u"zh" && (parts.contains(u"hant") || parts.contains(u"tw") || parts.contains(u"hk") ||
                              parts.contains(u"mo")))
            code = u"zh_tw"_s;
        if (FirstRunLanguages::isKnown(code) && offered(config, code) && !codes.contains(code))
            codes.append(code);
    }
    return codes;
}

} // namespace

bool FirstRunLanguages::isKnown(const QString& code) {
    return std::any_of(kLanguageNames.cbegin(), kLanguageNames.cend(),
                       [&](const LanguageName& entry) { return entry.code == code; });
}

FirstRunLanguages FirstRunLanguages::choose(const QStringList& preferred, const VoiceConfig& config,
                                            const std::optional<QString>& storedMine,
                                            const std::optional<QString>& storedTheirs) {
    const QString english = u"en"_s;
    const QStringList desktop = offeredCodes(preferred, config);
    FirstRunLanguages chosen;
    chosen.mine = storedMine.value_or(desktop.value(0, english));
    if (storedTheirs) {
        chosen.theirs = *storedTheirs;
        return chosen;
    }
    if (chosen.mine != english && offered(config, english)) {
        chosen.theirs = english;
        return chosen;
    }
    for (const QString& code : desktop) {
        if (code != chosen.mine) {
            chosen.theirs = code;
            return chosen;
        }
    }
    // On an English desktop nothing says what the other side speaks: the user chooses it.
    if (chosen.mine == english)
        return chosen;
    for (const LanguageName& entry : kLanguageNames) {
        const QString code = entry.code.toString();
        if (code != chosen.mine && offered(config, code)) {
            chosen.theirs = code;
            return chosen;
        }
    }
    return chosen;
}

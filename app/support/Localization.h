#pragma once

#include "support/UILang.h"

#include <QString>

#include <array>
#include <variant>

// One argument of a message: text for "%@", an integer for "%d".
using MessageArgument = std::variant<QString, qint64>;

struct LanguageName {
    QStringView code;
    QStringView name;
};

// The translation languages, each named in its own script.
extern const std::array<LanguageName, 19> kLanguageNames;

class Localization {
public:
    // The text of `key` in `lang` (English when that table lacks it, the key itself when English does too).
    static QString text(QStringView key, UILang lang);
    // Fills "%@" and "%d" in order, printf-style; with no arguments the text is returned unchanged.
    static QString format(const QString& text, std::initializer_list<MessageArgument> arguments);
};

// The message of `key` in the current interface language, with its placeholders filled.
template <typename Argument> MessageArgument toMessageArgument(const Argument& argument) {
    if constexpr (std::is_integral_v<Argument>)
        return static_cast<qint64>(argument);
    else
        return QString(argument);
}

template <typename... Arguments> QString L(QStringView key, const Arguments&... arguments) {
    return Localization::format(Localization::text(key, UILang::current()),
                                {toMessageArgument(arguments)...});
}

// The native name of a translation language code, or the code itself when unknown.
QString languageName(QStringView code);

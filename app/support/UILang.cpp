#include "support/UILang.h"

#include "support/Settings.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace {
const QString kPreferenceKey = u"ui_lang"_s;
}

std::optional<UILang> UILang::fromRawValue(QStringView raw) {
    for (const UILang lang : allCases()) {
        if (lang.rawValue() == raw)
            return lang;
    }
    return std::nullopt;
}

UILang UILang::current() {
    if (const auto stored = Settings::string(kPreferenceKey)) {
        if (const auto lang = fromRawValue(*stored))
            return *lang;
    }
    return fromPreferredLanguages(QLocale::system().uiLanguages());
}

void UILang::setCurrent(UILang lang) {
    Settings::set(kPreferenceKey, lang.rawValue());
}

UILang UILang::fromPreferredLanguages(const QStringList& preferred) {
    for (const QString& entry : preferred) {
        // Qt and the locale environment may spell the separator as an underscore.
        const QString code = entry.toLower().replace(u'_', u'-');
        if (code.startsWith(u"zh")) {
            const bool traditional = code.contains(u"hant") || code.contains(u"-tw") ||
                                     code.contains(u"-hk") || code.contains(u"-mo");
            return traditional ? zh_tw : zh;
        }
        if (code.startsWith(u"ja"))
            return ja;
        if (code.startsWith(u"ko"))
            return ko;
        if (code.startsWith(u"vi"))
            return vi;
        if (code.startsWith(u"en"))
            return en;
    }
    return en;
}

QString UILang::rawValue() const {
    switch (m_value) {
    case zh:
        return u"zh"_s;
    case zh_tw:
        return u"zh_tw"_s;
    case ja:
        return u"ja"_s;
    case en:
        return u"en"_s;
    case ko:
        return u"ko"_s;
    case vi:
        return u"vi"_s;
    }
    return u"en"_s;
}

QString UILang::name() const {
    switch (m_value) {
    case zh:
        return u"简体中文"_s;
    case zh_tw:
        return u"繁體中文"_s;
    case ja:
        return u"日本語"_s;
    case en:
        return u"English"_s;
    case ko:
        return u"한국어"_s;
    case vi:
        return u"Tiếng Việt"_s;
    }
    return u"English"_s;
}

#include "support/Localization.h"

#include "support/TextCatalog.h"

const std::array<LanguageName, 19> kLanguageNames{{
    {u"zh", u"中文（简体）"},
    {u"zh_tw", u"中文（繁體）"},
    {u"ja", u"日本語"},
    {u"en", u"English"},
    {u"ko", u"한국어"},
    {u"vi", u"Tiếng Việt"},
    {u"ne", u"नेपाली"},
    {u"si", u"සිංහල"},
    {u"id", u"Bahasa Indonesia"},
    {u"ur", u"اردو"},
    {u"hi", u"हिन्दी"},
    {u"th", u"ภาษาไทย"},
    {u"fr", u"Français"},
    {u"es", u"Español"},
    {u"de", u"Deutsch"},
    {u"it", u"Italiano"},
    {u"pt", u"Português"},
    {u"ru", u"Русский"},
    {u"tr", u"Türkçe"},
}};

QString Localization::text(QStringView key, UILang lang) {
    if (QString found = TextCatalog::find(key, lang); !found.isNull())
        return found;
    if (QString english = TextCatalog::find(key, UILang::en); !english.isNull())
        return english;
    return key.toString();
}

QString Localization::format(const QString& text, std::initializer_list<MessageArgument> arguments) {
    if (arguments.size() == 0)
        return text;
    auto asText = [](const MessageArgument& argument) {
        if (const auto* number = std::get_if<qint64>(&argument))
            return QString::number(*number);
        return std::get<QString>(argument);
    };
    QString result;
    result.reserve(text.size() + 16);
    auto next = arguments.begin();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch != u'%' || i + 1 >= text.size()) {
            result += ch;
            continue;
        }
        const QChar conversion = text.at(i + 1);
        if (conversion == u'%') {
            result += u'%';
            ++i;
        } else if ((conversion == u'@' || conversion == u'd') && next != arguments.end()) {
            result += asText(*next++);
            ++i;
        } else {
            result += ch;
        }
    }
    return result;
}

QString languageName(QStringView code) {
    for (const LanguageName& entry : kLanguageNames) {
        if (entry.code == code)
            return entry.name.toString();
    }
    return code.toString();
}

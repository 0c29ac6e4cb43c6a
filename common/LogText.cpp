#include "LogText.h"

using namespace Qt::StringLiterals;

QString LogText::escaped(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (code == char16_t(u'\n'))
            out += u"\\n"_s;
        else if (code == char16_t(u'\r'))
            out += u"\\r"_s;
        else if (code == char16_t(u'\t'))
            out += u"\\t"_s;
        else if (code == char16_t(u'\\'))
            out += u"\\\\"_s;
        else if (code < 0x20 || (code >= 0x7f && code < 0xa0) || code == 0x2028 || code == 0x2029)
            out += u"\\u%1"_s.arg(static_cast<int>(code), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

#include "common/LogText.h"

#include <QRegularExpression>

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

QString LogText::masked(const QString& text, qsizetype limit) {
    // Long runs of key characters: with a digit from 16 on (API keys, tokens), any from 40 on.
    static const QRegularExpression keyLike(
        u"(?<![\\w-])(?=[\\w-]*[0-9])[\\w-]{16,}(?![\\w-])|[\\w+/=-]{40,}"_s);
    QString out = QString(text).replace(keyLike, u"[…]"_s).simplified();
    if (out.size() > limit)
        out = out.left(limit - 1) + u'…';
    return escaped(out);
}

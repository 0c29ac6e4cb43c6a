#include "common/EmailAddress.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

bool EmailAddress::plausible(const QString& email) {
    // Nor any character with a meaning in a mail header or envelope ("<>,;:" and the like), so an address
    // can never name a second recipient or end the angle brackets it is written in.
    // The whole text must match (`$` alone also accepts a trailing line feed), and white space is Unicode's
    // (no-break, em and ideographic spaces too).
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(
            u"[^@\\s\\p{Cc}\\p{Cf}<>()\\[\\]\\\\,;:\"]+@[^@\\s.\\p{Cc}\\p{Cf}<>()\\[\\]\\\\,;:\"]+"
            "(\\.[^@\\s.\\p{Cc}\\p{Cf}<>()\\[\\]\\\\,;:\"]+)+"_s),
        QRegularExpression::UseUnicodePropertiesOption);
    return email.size() <= 254 && pattern.match(email).hasMatch();
}

QString EmailAddress::normalised(const QString& email) {
    return email.trimmed().normalized(QString::NormalizationForm_KC).toLower();
}

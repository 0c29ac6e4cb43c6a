#include "EmailAddress.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

bool EmailAddress::plausible(const QString& email) {
    static const QRegularExpression pattern(u"^[^@\\s]+@[^@\\s.]+(\\.[^@\\s.]+)+$"_s);
    return email.size() <= 254 && pattern.match(email).hasMatch();
}

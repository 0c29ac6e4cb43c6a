#include "common/BearerToken.h"

QString BearerToken::fromHeader(const QByteArray& authorization) {
    if (!authorization.startsWith("Bearer "))
        return {};
    return QString::fromUtf8(authorization.mid(7)).trimmed();
}

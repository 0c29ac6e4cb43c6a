#include "support/TurnText.h"

#include "support/Localization.h"

using namespace Qt::StringLiterals;

QString TurnText::block(bool inbound, const QString& clock, const QString& speaker, const QString& target,
                        const QString& source) {
    QString label = inbound ? L(u"them") : L(u"me");
    if (!speaker.isEmpty())
        label += u" · "_s + speaker;
    return u'[' + clock + u"] "_s + label + u'\n' + target + u'\n' + source;
}

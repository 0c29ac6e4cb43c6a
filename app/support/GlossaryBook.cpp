#include "support/GlossaryBook.h"

#include "support/Settings.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

using namespace Qt::StringLiterals;

namespace {
QString key() {
    return QString::fromLatin1(GlossaryBook::kKey);
}
} // namespace

QList<Glossary> GlossaryBook::all() {
    QList<Glossary> glossaries;
    // A pair stored in another shape (edited by hand, an older build) is skipped, not fatal.
    for (const QJsonValue& item : QJsonValue::fromVariant(Settings::value(key())).toArray()) {
        if (std::optional<Glossary> pair = Glossary::fromPairJson(item))
            glossaries.append(std::move(*pair));
    }
    return glossaries;
}

Glossary GlossaryBook::own(const QString& source, const QString& target) {
    for (const Glossary& glossary : all()) {
        if (glossary.source == source && glossary.target == target)
            return glossary;
    }
    return {source, target, {}};
}

void GlossaryBook::store(const Glossary& glossary) {
    QJsonArray pairs;
    for (const Glossary& kept : all()) {
        if (kept.source != glossary.source || kept.target != glossary.target)
            pairs.append(kept.pairJson());
    }
    if (!glossary.isEmpty())
        pairs.append(glossary.pairJson());
    if (pairs.isEmpty())
        Settings::remove(key());
    else
        Settings::set(key(), pairs.toVariantList());
}

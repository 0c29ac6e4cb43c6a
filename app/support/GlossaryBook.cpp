#include "GlossaryBook.h"

#include "Settings.h"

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
        const QJsonObject pair = item.toObject();
        const std::optional<QList<Glossary::Term>> terms = Glossary::termsFromJson(pair.value(u"terms"_s));
        const QString source = pair.value(u"source_lang"_s).toString();
        const QString target = pair.value(u"target_lang"_s).toString();
        if (terms && !source.isEmpty() && !target.isEmpty())
            glossaries.append({source, target, *terms});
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
            pairs.append(QJsonObject{{u"source_lang"_s, kept.source},
                                     {u"target_lang"_s, kept.target},
                                     {u"terms"_s, Glossary::toJson(kept.terms)}});
    }
    if (!glossary.isEmpty())
        pairs.append(QJsonObject{{u"source_lang"_s, glossary.source},
                                 {u"target_lang"_s, glossary.target},
                                 {u"terms"_s, Glossary::toJson(glossary.terms)}});
    if (pairs.isEmpty())
        Settings::remove(key());
    else
        Settings::set(key(), pairs.toVariantList());
}

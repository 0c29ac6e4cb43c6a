#include "common/Glossary.h"

#include <QJsonObject>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
bool hasControl(const QString& text) {
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.category() == QChar::Other_Control; });
}

// Scripts written without spaces between words: a term may sit inside a run of letters.
bool spaceless(QChar c) {
    switch (c.script()) {
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Thai:
        return true;
    default:
        return false;
    }
}

// Whether the letters on either side of a match at [from, from + length) keep it a whole word.
bool wholeWord(const QString& text, qsizetype from, qsizetype length) {
    const auto joins = [](QChar outside, QChar edge) {
        return outside.isLetterOrNumber() && edge.isLetterOrNumber() && !spaceless(outside) &&
               !spaceless(edge);
    };
    if (from > 0 && joins(text.at(from - 1), text.at(from)))
        return false;
    const qsizetype end = from + length;
    return end >= text.size() || !joins(text.at(end), text.at(end - 1));
}
} // namespace

Glossary::Problem Glossary::problem() const {
    if (terms.size() > kMaxTerms)
        return Problem::tooMany;
    QSet<QString> seen;
    for (const Term& entry : terms) {
        if (entry.term.size() > kMaxLength || entry.translation.size() > kMaxLength)
            return Problem::tooLong;
        const QString key = entry.term.trimmed().toCaseFolded();
        if (key.isEmpty() || entry.translation.trimmed().isEmpty() || hasControl(entry.term) ||
            hasControl(entry.translation) || seen.contains(key))
            return Problem::invalid;
        seen.insert(key);
    }
    return Problem::none;
}

std::optional<QList<Glossary::Term>> Glossary::termsFromJson(const QJsonValue& value) {
    if (!value.isArray())
        return std::nullopt;
    QList<Term> terms;
    for (const QJsonValue& item : value.toArray()) {
        const QJsonObject entry = item.toObject();
        const QJsonValue term = entry.value(u"term"_s);
        const QJsonValue translation = entry.value(u"translation"_s);
        if (!item.isObject() || !term.isString() || !translation.isString())
            return std::nullopt;
        terms.append({term.toString(), translation.toString()});
    }
    return terms;
}

QJsonArray Glossary::toJson(const QList<Term>& terms) {
    QJsonArray array;
    for (const Term& entry : terms)
        array.append(QJsonObject{{u"term"_s, entry.term}, {u"translation"_s, entry.translation}});
    return array;
}

QJsonObject Glossary::pairJson() const {
    return {{u"source_lang"_s, source}, {u"target_lang"_s, target}, {u"terms"_s, toJson(terms)}};
}

std::optional<Glossary> Glossary::fromPairJson(const QJsonValue& value) {
    const QJsonObject pair = value.toObject();
    const std::optional<QList<Term>> terms = termsFromJson(pair.value(u"terms"_s));
    const QString source = pair.value(u"source_lang"_s).toString();
    const QString target = pair.value(u"target_lang"_s).toString();
    if (!terms || source.isEmpty() || target.isEmpty())
        return std::nullopt;
    return Glossary{source, target, *terms};
}

Glossary Glossary::merged(const Glossary& team, const Glossary& own) {
    Glossary result{own.source, own.target, {}};
    QSet<QString> ownTerms;
    for (const Term& entry : own.terms)
        ownTerms.insert(entry.term.trimmed().toCaseFolded());
    for (const Term& entry : team.terms) {
        if (!ownTerms.contains(entry.term.trimmed().toCaseFolded()))
            result.terms.append(entry);
    }
    result.terms.append(own.terms);
    return result;
}

QString Glossary::appliedToTranslation(const QString& text) const {
    QList<Respelling> respellings;
    for (const Term& entry : terms) {
        respellings.append({entry.term.trimmed(), entry.translation.trimmed()});
        respellings.append({entry.translation.trimmed(), entry.translation.trimmed()});
    }
    return respelled(text, std::move(respellings));
}

QString Glossary::appliedToSource(const QString& text) const {
    QList<Respelling> respellings;
    for (const Term& entry : terms)
        respellings.append({entry.term.trimmed(), entry.term.trimmed()});
    return respelled(text, std::move(respellings));
}

QString Glossary::respelled(const QString& text, QList<Respelling> respellings) {
    if (respellings.isEmpty())
        return text;
    // Longest first, so "Orvanta Server" wins over "Orvanta"; one pass, so a replacement is never matched
    // again.
    std::stable_sort(respellings.begin(), respellings.end(), [](const Respelling& a, const Respelling& b) {
        return a.first.size() > b.first.size();
    });
    QString result;
    qsizetype at = 0;
    while (at < text.size()) {
        bool replaced = false;
        for (const auto& [from, to] : respellings) {
            if (from.isEmpty() || text.size() - at < from.size())
                continue;
            if (QStringView(text).mid(at, from.size()).compare(from, Qt::CaseInsensitive) != 0 ||
                !wholeWord(text, at, from.size()))
                continue;
            result += to;
            at += from.size();
            replaced = true;
            break;
        }
        if (!replaced)
            result += text.at(at++);
    }
    return result;
}

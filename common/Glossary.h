#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

// Terms with a fixed translation for one language pair, from `source` into `target` (our language codes).
// A value: any thread.
class Glossary {
public:
    struct Term {
        QString term;
        QString translation;
        bool operator==(const Term&) const = default;
    };

    // Model Studio's LiveTranslate pages give no numbers for translation.corpus.phrases; these are ours,
    // keeping a setup (and a dialogue model's instruction) far below the models' input windows.
    static constexpr qsizetype kMaxTerms = 100;
    static constexpr qsizetype kMaxLength = 80;

    enum class Problem {
        none,
        // A term or translation that is empty, holds a control character or repeats an earlier term.
        invalid,
        tooMany,
        tooLong,
    };

    QString source;
    QString target;
    QList<Term> terms;

    bool isEmpty() const { return terms.isEmpty(); }
    bool operator==(const Glossary&) const = default;
    Problem problem() const;

    // [{"term": …, "translation": …}, …]; nothing when the value has another shape.
    static std::optional<QList<Term>> termsFromJson(const QJsonValue& value);
    static QJsonArray toJson(const QList<Term>& terms);
    // {"source_lang", "target_lang", "terms"}: one pair as the catalogue and the settings keep it. Nothing
    // when a member is missing or of another shape.
    QJsonObject pairJson() const;
    static std::optional<Glossary> fromPairJson(const QJsonValue& value);

    // The team's terms with one's own: an own term replaces the team's for the same term (any case).
    static Glossary merged(const Glossary& team, const Glossary& own);

    // The text of a translation with the fixed spellings: a term left in the source language becomes its
    // translation, and the translation is spelled as listed. Whole words only, except in scripts written
    // without spaces.
    QString appliedToTranslation(const QString& text) const;
    // What was said, with each term spelled as listed.
    QString appliedToSource(const QString& text) const;

private:
    using Respelling = std::pair<QString, QString>;
    static QString respelled(const QString& text, QList<Respelling> respellings);
};

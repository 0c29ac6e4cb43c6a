#pragma once

#include "common/Glossary.h"

#include <QList>
#include <QString>

// The user's own glossaries, one per language pair, kept in the settings under kKey. Safe from any thread,
// as Settings is.
class GlossaryBook {
public:
    static constexpr auto kKey = "glossary";

    // The user's terms from `source` into `target`; an empty glossary when there are none.
    static Glossary own(const QString& source, const QString& target);
    static QList<Glossary> all();
    // Replaces the pair's terms; an empty glossary removes the pair.
    static void store(const Glossary& glossary);
};

#pragma once

#include "support/UILang.h"

#include <QString>
#include <QStringView>

// The interface texts: app/translations/orvanta_<lang>.ts (Qt Linguist), built to .qm and embedded. Ids are
// the message keys; each language is its own translator, so a lookup names its language and no translator is
// installed process-wide. Loaded once on first use and read-only afterwards: safe from any thread.
class TextCatalog {
public:
    // The text of `id` in `lang`, or a null string when that language has none.
    static QString find(QStringView id, UILang lang);
    // The language's code in the file names (orvanta_<code>.ts) and in each file's language attribute.
    static QString fileCode(UILang lang);
};

#pragma once

#include "support/UILang.h"

#include <QHash>
#include <QString>
#include <QStringList>

// The built-in interface texts: one table per language, all with the same keys.
class MessageTable {
public:
    // Key -> text for one language. Built once, immutable afterwards, safe from any thread.
    static const QHash<QString, QString>& forLanguage(UILang lang);
    // Every key, in table order.
    static const QStringList& keys();
};

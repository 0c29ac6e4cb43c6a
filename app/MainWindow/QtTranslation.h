#pragma once

#include "support/UILang.h"

#include <QTranslator>

// Qt's own texts (a text field's context menu, standard dialog buttons) in the interface language, from the
// system's Qt translations; English, Qt's own, needs none. Installed while this object lives.
// Main thread only.
class QtTranslation {
public:
    QtTranslation() = default;
    ~QtTranslation();
    QtTranslation(const QtTranslation&) = delete;
    QtTranslation& operator=(const QtTranslation&) = delete;

    // Whether Qt's texts are now in `lang` (false where the system has no translation for it).
    bool apply(UILang lang);

private:
    QTranslator m_translator;
    bool m_installed = false;
};

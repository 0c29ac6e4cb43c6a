/*
 * Swaps a single translator in and out of the application as the language changes, with
 * m_installed telling whether there is one to remove.
 */
#include "MainWindow/QtTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

using namespace Qt::StringLiterals;

QtTranslation::~QtTranslation() {
    if (m_installed)
        QCoreApplication::removeTranslator(&m_translator);
}

bool QtTranslation::apply(UILang lang) {
    if (m_installed)
        QCoreApplication::removeTranslator(&m_translator);
    // The old translator is already out, so a failed load leaves Qt's texts in English and the
    // destructor with nothing to remove.
    m_installed = false;
    QString locale;
    switch (lang) {
    case UILang::en:
        return true;
    case UILang::zh:
        locale = u"zh_CN"_s;
        break;
    case UILang::zh_tw:
        locale = u"zh_TW"_s;
        break;
    case UILang::ja:
    case UILang::ko:
    case UILang::vi:
        locale = lang.rawValue();
        break;
    }
    if (!m_translator.load(QLocale(locale), u"qtbase"_s, u"_"_s,
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    m_installed = QCoreApplication::installTranslator(&m_translator);
    return m_installed;
}

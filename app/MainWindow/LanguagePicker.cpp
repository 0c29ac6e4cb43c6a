#include "MainWindow/LanguagePicker.h"

#include "MainWindow/LanguageItemDelegate.h"
#include "MainWindow/Palette.h"
#include "MainWindow/ViewKit.h"
#include "support/Localization.h"

#include <QCollator>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

LanguagePicker::LanguagePicker(const QString& title, const QColor& accent,
                               std::function<void(const QString&)> select, QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* heading = new QHBoxLayout;
    heading->setSpacing(6);
    auto* bar = new QWidget;
    bar->setFixedSize(3, 12);
    bar->setStyleSheet(u"background: %1; border-radius: 1px;"_s.arg(Palette::css(accent)));
    heading->addWidget(bar);
    heading->addWidget(ViewKit::label(title, 11.5, QFont::DemiBold, Palette::secondaryText()));
    heading->addStretch();
    column->addLayout(heading);

    m_combo = new QComboBox;
    m_combo->setAccessibleName(title);
    m_combo->setPlaceholderText(L(u"language_choose"));
    // Sized for a short name, not the longest: the two pickers share a narrow column.
    m_combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_combo->setMinimumWidth(100);
    m_combo->setItemDelegate(new LanguageItemDelegate(m_combo));
    for (const QString& code : sortedCodes()) {
        m_combo->addItem(L(u"language_name_"_s + code), code);
        m_combo->setItemData(m_combo->count() - 1, label(code), LanguageItemDelegate::kFullNameRole);
    }
    column->addWidget(m_combo);
    connect(m_combo, &QComboBox::activated, this,
            [this, select = std::move(select)](int index) { select(m_combo->itemData(index).toString()); });
}

QString LanguagePicker::label(const QString& code) {
    const QString own = languageName(code);
    const QString translated = L(u"language_name_"_s + code);
    return translated == own ? own : translated + u" — "_s + own;
}

QStringList LanguagePicker::sortedCodes() {
    QStringList codes;
    for (const LanguageName& entry : kLanguageNames)
        codes.append(entry.code.toString());
    const QCollator collator{QLocale(UILang::current().rawValue().replace(u'_', u'-'))};
    std::stable_sort(codes.begin(), codes.end(), [&](const QString& a, const QString& b) {
        return collator.compare(L(u"language_name_"_s + a), L(u"language_name_"_s + b)) < 0;
    });
    return codes;
}

void LanguagePicker::setSelection(const QString& code) {
    const QSignalBlocker blocker(m_combo);
    m_combo->setCurrentIndex(m_combo->findData(code));
}

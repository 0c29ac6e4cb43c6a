#include "MainWindow/LanguagePicker.h"

#include "MainWindow/Palette.h"
#include "MainWindow/ViewKit.h"
#include "support/Localization.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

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
    for (const LanguageName& entry : kLanguageNames)
        m_combo->addItem(entry.name.toString(), entry.code.toString());
    column->addWidget(m_combo);
    connect(m_combo, &QComboBox::activated, this,
            [this, select = std::move(select)](int index) { select(m_combo->itemData(index).toString()); });
}

void LanguagePicker::setSelection(const QString& code) {
    const QSignalBlocker blocker(m_combo);
    m_combo->setCurrentIndex(m_combo->findData(code));
}

#include "MainWindow/CheckRow.h"

#include "MainWindow/Palette.h"
#include "MainWindow/ViewKit.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalBlocker>

using namespace Qt::StringLiterals;

CheckRow::CheckRow(const QString& text, const QString& name, QWidget* parent)
    : QWidget(parent)
    , m_box(new QCheckBox)
    , m_label(ViewKit::label(text, 13, QFont::Normal, Palette::text())) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    m_box->setObjectName(name);
    m_box->setAccessibleName(text);
    row->addWidget(m_box, 0, Qt::AlignTop);
    m_label->setWordWrap(true);
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(m_label, 1);
    setCursor(Qt::PointingHandCursor);
}

void CheckRow::showChecked(bool checked) {
    const QSignalBlocker blocker(m_box);
    m_box->setChecked(checked);
}

void CheckRow::setHint(const QString& tooltip) {
    setToolTip(tooltip);
    m_box->setToolTip(tooltip);
}

void CheckRow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && m_label->geometry().contains(event->position().toPoint()) &&
        m_box->isEnabled()) {
        m_box->click();
        m_box->setFocus(Qt::MouseFocusReason);
    }
    QWidget::mouseReleaseEvent(event);
}

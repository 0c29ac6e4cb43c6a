#include "MainWindow/FilledButton.h"

#include "MainWindow/Palette.h"

using namespace Qt::StringLiterals;

FilledButton::FilledButton(QWidget* parent)
    : QPushButton(parent) {
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(38);
    setIconSize(QSize(16, 16));
}

void FilledButton::setColor(const QColor& color) {
    if (color == m_color)
        return;
    m_color = color;
    setStyleSheet(
        u"QPushButton { background: %1; color: white; border: none; border-radius: 9px; padding: 8px 14px; }"
        u"QPushButton:pressed { background: %2; }"
        u"QPushButton:disabled { background: %3; color: rgba(255, 255, 255, 0.45); }"_s.arg(
            Palette::css(color), Palette::css(color, 0.8), Palette::css(color, 0.45)));
}

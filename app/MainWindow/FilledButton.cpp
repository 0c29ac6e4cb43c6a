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
    // The keyboard's focus is a ring in the text colour on the button's edge; the style's own focus box is
    // a grey rectangle lost on the fill.
    setStyleSheet(
        u"QPushButton { background: %1; color: white; border: 2px solid transparent; border-radius: 9px;"
        u" padding: 6px 12px; outline: none; }"
        u"QPushButton:focus { border-color: %4; }"
        u"QPushButton:pressed { background: %2; }"
        u"QPushButton:disabled { background: %3; color: rgba(255, 255, 255, 0.45); }"_s.arg(
            Palette::css(color), Palette::css(color, 0.8), Palette::css(color, 0.45),
            Palette::css(Palette::text())));
}

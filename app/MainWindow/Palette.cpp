/*
 * Maps each named role to a dark or a light value at the moment of the call and keeps nothing
 * cached. A caller that has put a colour into a widget or style sheet therefore keeps the old one
 * after a scheme change until it asks again.
 */
#include "MainWindow/Palette.h"

#include <QGuiApplication>
#include <QPalette>
#include <QStyleHints>

using namespace Qt::StringLiterals;

// From Qt 6.5 on the platform's own answer comes first; an unknown scheme leaves the switch and
// falls to the lightness test. A window colour of (30, 30, 30) has lightness 30, below 128, and
// counts as dark.
bool Palette::isDark() {
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    switch (QGuiApplication::styleHints()->colorScheme()) {
    case Qt::ColorScheme::Dark:
        return true;
    case Qt::ColorScheme::Light:
        return false;
    default:
        break;
    }
#endif
    // Without a colour-scheme hint the theme's window colour tells: dark themes paint dark windows.
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

QColor Palette::color(Role role) {
    return color(role, isDark());
}

QColor Palette::color(Role role, bool dark) {
    const auto pick = [dark](QRgb darkValue, QRgb lightValue) {
        // fromRgb() ignores the alpha byte, so the values can be written as plain 0xRRGGBB and
        // come out opaque.
        return QColor::fromRgb(dark ? darkValue : lightValue);
    };
    switch (role) {
    case Role::primary:
        return pick(0xFF6B35, 0xFF6B35);
    case Role::secondary:
        return pick(0x4A90F0, 0x1A73E8);
    case Role::vp:
        return pick(0xFFB300, 0xB37D00);
    case Role::vpBack:
        return pick(0x3A2F12, 0xFFF1CC);
    case Role::error:
        return pick(0xFF6B6B, 0xE53935);
    case Role::success:
        return pick(0x4CC27E, 0x2E9E5B);
    case Role::background:
        return pick(0x12121E, 0xF5F5F5);
    case Role::card:
        return pick(0x1A1A2E, 0xFFFFFF);
    case Role::mine:
        return pick(0x2E2117, 0xFFF3EE);
    case Role::theirs:
        return pick(0x172036, 0xF0F4FF);
    }
    return {};
}

QColor Palette::text() {
    return isDark() ? QColor(0xF2, 0xF2, 0xF7) : QColor(0x1C, 0x1C, 0x1E);
}

QColor Palette::secondaryText() {
    QColor dimmed = text();
    dimmed.setAlphaF(0.6f);
    return dimmed;
}

QString Palette::css(const QColor& color, qreal opacity) {
    return u"rgba(%1, %2, %3, %4)"_s.arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(QString::number(color.alphaF() * opacity, 'f', 3));
}

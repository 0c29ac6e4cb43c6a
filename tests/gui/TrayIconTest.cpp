#include "MainWindow/Icons.h"
#include "MainWindow/Palette.h"

#include <QApplication>
#include <QImage>
#include <QPalette>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The colour of the drawing's opaque pixels (all alike once tinted); invalid when there are none.
QColor inkOf(const QIcon& icon) {
    const QImage image = icon.pixmap(22, 22).toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) == 255)
                return QColor(image.pixel(x, y));
        }
    }
    return {};
}

} // namespace

// Without a symbolic theme icon the tray symbol is drawn in the scheme's text colour: dark on a light
// desktop, light on a dark one, never the drawing's own black.
TEST(TrayIcon, FollowsTheSchemesTextColour) {
    const QPalette original = QApplication::palette();
    // Only the base theme, which has none of the symbolic icons.
    const QString theme = QIcon::themeName();
    QIcon::setThemeName(u"hicolor"_s);
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        QPalette palette = original;
        palette.setColor(QPalette::Window, dark ? QColor(0x1E, 0x1E, 0x26) : QColor(0xF5, 0xF5, 0xF5));
        palette.setColor(QPalette::WindowText, dark ? QColor(0xF2, 0xF2, 0xF7) : QColor(0x1C, 0x1C, 0x1E));
        QApplication::setPalette(palette);
        ASSERT_EQ(Palette::isDark(), dark);
        for (const QString& symbol :
             {u"mic.slash"_s, u"mic"_s, u"waveform"_s, u"character.bubble"_s, u"ear"_s}) {
            const QIcon icon = Icons::trayIcon(symbol);
            EXPECT_EQ(inkOf(icon).rgb(), Palette::text().rgb()) << symbol.toStdString();
        }
    }
    QApplication::setPalette(original);
    QIcon::setThemeName(theme);
}

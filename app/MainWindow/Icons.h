#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

// Symbols by the names the interface uses ("mic.slash", "ear", "waveform", …), drawn from the bundled SVGs.
class Icons {
public:
    // The desktop theme's icon where one means the same thing, else the bundled drawing.
    static QIcon icon(const QString& name);
    // The bundled drawing as it is (the application icon keeps its colours).
    static QPixmap pixmap(const QString& name, int size, qreal devicePixelRatio = 1.0);
    // The bundled drawing filled with one colour, for symbols that carry a palette colour.
    static QPixmap tinted(const QString& name, const QColor& color, int size, qreal devicePixelRatio = 1.0);
    // A tray symbol: the desktop theme's symbolic icon of the same meaning, which the tray host draws in its
    // panel's text colour, else the bundled drawing in the desktop scheme's text colour.
    static QIcon trayIcon(const QString& name);
    static bool isBundled(const QString& name);
    static QString resourcePath(const QString& name);
};

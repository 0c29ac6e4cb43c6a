#pragma once

#include <QColor>
#include <QString>

// The window's named colours, each with a dark and a light value, resolved when drawn.
class Palette {
public:
    enum class Role { primary, secondary, vp, vpBack, error, success, background, card, mine, theirs };

    // Whether the desktop's colour scheme is dark right now.
    static bool isDark();
    static QColor color(Role role);
    static QColor color(Role role, bool dark);
    // The toolkit's label colour and its dimmed "secondary" form.
    static QColor text();
    static QColor secondaryText();
    // A colour as style-sheet text, with `opacity` applied to its alpha.
    static QString css(const QColor& color, qreal opacity = 1.0);
    static QString css(Role role, qreal opacity = 1.0) { return css(color(role), opacity); }
};

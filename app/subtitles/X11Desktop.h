#pragma once

#include <QByteArray>
#include <QtGlobal>

struct xcb_connection_t;
class QWindow;

// The X11 display the application draws on (also under XWayland), through the toolkit's own connection.
// Off X11 every call does nothing and answers "none".
class X11Desktop {
public:
    static bool isActive();
    static xcb_connection_t* connection();
    // The root window and number of the display's default screen.
    static quint32 rootWindow();
    static int screenNumber();
    static quint32 atom(const QByteArray& name);
    // A per-screen selection name such as "_NET_WM_CM_S0" for the default screen.
    static QByteArray screenSelection(const QByteArray& prefix);

    // Asks the window manager to keep a window on every desktop, above other windows and out of the taskbar
    // and pager. Only before the window is mapped: a window manager drops these states when it is withdrawn.
    static void markAsOverlay(QWindow* window);
};

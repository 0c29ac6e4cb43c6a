#include "subtitles/X11Desktop.h"

#include <QGuiApplication>
#include <QWindow>

#include <cstdlib>
#include <xcb/xcb.h>

namespace {

constexpr quint32 kAllDesktops = 0xFFFFFFFF;

QNativeInterface::QX11Application* x11() {
    return qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
}

} // namespace

bool X11Desktop::isActive() {
    return connection() != nullptr;
}

xcb_connection_t* X11Desktop::connection() {
    QNativeInterface::QX11Application* application = x11();
    return application ? application->connection() : nullptr;
}

int X11Desktop::screenNumber() {
    char* host = nullptr;
    int display = 0;
    int screen = 0;
    const bool parsed = xcb_parse_display(nullptr, &host, &display, &screen) != 0;
    std::free(host);
    return parsed ? screen : 0;
}

quint32 X11Desktop::rootWindow() {
    xcb_connection_t* xcb = connection();
    if (!xcb)
        return 0;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(xcb));
    for (int index = screenNumber(); index > 0 && screens.rem > 1; --index)
        xcb_screen_next(&screens);
    return screens.rem > 0 ? screens.data->root : 0;
}

quint32 X11Desktop::atom(const QByteArray& name) {
    xcb_connection_t* xcb = connection();
    if (!xcb)
        return 0;
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        xcb, xcb_intern_atom(xcb, 0, static_cast<quint16>(name.size()), name.constData()), nullptr);
    const quint32 atom = reply ? reply->atom : 0;
    std::free(reply);
    return atom;
}

QByteArray X11Desktop::screenSelection(const QByteArray& prefix) {
    return prefix + QByteArray::number(screenNumber());
}

void X11Desktop::markAsOverlay(QWindow* window) {
    xcb_connection_t* xcb = connection();
    if (!xcb || !window)
        return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    const quint32 desktop = kAllDesktops;
    xcb_change_property(xcb, XCB_PROP_MODE_REPLACE, id, atom("_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL, 32, 1,
                        &desktop);
    // The toolkit adds its own states to these when it maps the window rather than replacing them.
    const quint32 states[] = {atom("_NET_WM_STATE_ABOVE"), atom("_NET_WM_STATE_STICKY"),
                              atom("_NET_WM_STATE_SKIP_TASKBAR"), atom("_NET_WM_STATE_SKIP_PAGER")};
    xcb_change_property(xcb, XCB_PROP_MODE_REPLACE, id, atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 32,
                        std::size(states), states);
    xcb_flush(xcb);
}

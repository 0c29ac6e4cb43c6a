/*
 * Tracks whether an X11 selection has an owner. The constructor resolves the atom, installs a
 * native event filter, subscribes to XFixes owner changes on the root window and then reads the
 * present owner; from then on nativeEventFilter keeps the flag current and emits when it flips.
 * Without an X connection, XFixes or an atom the flag stays false.
 */
#include "subtitles/SelectionWatch.h"

#include "subtitles/X11Desktop.h"

#include <QCoreApplication>

#include <cstdlib>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

SelectionWatch::SelectionWatch(const QByteArray& selection, QObject* parent)
    : QObject(parent) {
    xcb_connection_t* xcb = X11Desktop::connection();
    if (!xcb)
        return;
    // The toolkit has negotiated XFixes on its connection already (it needs it for the clipboard).
    const xcb_query_extension_reply_t* fixes = xcb_get_extension_data(xcb, &xcb_xfixes_id);
    m_atom = X11Desktop::atom(selection);
    if (!fixes || !fixes->present || m_atom == 0)
        return;
    // The server assigns extension event numbers at run time, hence the offset from first_event. A
    // nonzero value also tells the destructor that the filter was installed.
    m_notifyEventType = static_cast<quint8>(fixes->first_event + XCB_XFIXES_SELECTION_NOTIFY);
    QCoreApplication::instance()->installNativeEventFilter(this);
    xcb_xfixes_select_selection_input(xcb, X11Desktop::rootWindow(), m_atom,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    // Asked after subscribing, so a change in between still arrives as an event.
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(xcb, xcb_get_selection_owner(xcb, m_atom), nullptr);
    m_owned = owner && owner->owner != XCB_NONE;
    std::free(owner);
}

SelectionWatch::~SelectionWatch() {
    if (QCoreApplication* application = QCoreApplication::instance(); application && m_notifyEventType)
        application->removeNativeEventFilter(this);
}

bool SelectionWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks events sent by another client, so it is masked off.
    if ((event->response_type & 0x7f) != m_notifyEventType)
        return false;
    const auto* notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event);
    if (notify->selection != m_atom)
        return false;
    const bool owned = notify->owner != XCB_NONE;
    // A handover from one owner to another emits nothing.
    if (owned != m_owned) {
        m_owned = owned;
        Q_EMIT ownedChanged(owned);
    }
    // Other watchers of the same selection see the event too.
    return false;
}

#include "EventLoopWait.h"
#include "subtitles/SubtitlePanel.h"
#include "subtitles/SubtitleWindowController.h"
#include "subtitles/X11Desktop.h"
#include "support/Localization.h"
#include "support/Settings.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QProcess>

#include <X11Display.h>
#include <cstdlib>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

using namespace Qt::StringLiterals;

namespace {

// The 32-bit values of a window property.
QList<quint32> property(quint32 window, const QByteArray& name) {
    xcb_connection_t* xcb = X11Desktop::connection();
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        xcb, xcb_get_property(xcb, 0, window, X11Desktop::atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 64),
        nullptr);
    QList<quint32> values;
    if (reply && reply->format == 32) {
        const auto* data = static_cast<const quint32*>(xcb_get_property_value(reply));
        values = QList<quint32>(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return values;
}

} // namespace

// Runs the test below on a private X display, where a window manager's hints and a compositor exist.
TEST(SubtitleOverlay, OnX11) {
    const X11Display display;
    ASSERT_TRUE(display.isRunning());
    QString output;
    EXPECT_EQ(display.runTests(u"SubtitleOverlay.X11_*"_s, &output), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(u"[       OK ]"_s)) << output.toStdString();
}

TEST(SubtitleOverlay, X11_OnEveryDesktopAboveOutOfTheTaskbarAndOpaqueWithoutACompositor) {
    if (!X11Display::isChildRun())
        GTEST_SKIP() << "run by SubtitleOverlay.OnX11 on its display";
    ASSERT_TRUE(X11Desktop::isActive());
    Settings::remove(u"subtitle_origin"_s);
    UILang::setCurrent(UILang::en);
    SubtitleWindowController subtitles;
    subtitles.show(false);
    subtitles.update(true, u"hola"_s, u"hello"_s);
    SubtitlePanel* panel = subtitles.panel();
    ASSERT_TRUE(waitUntil([panel] { return panel->isVisible(); }));
    const auto window = static_cast<quint32>(panel->winId());

    const QList<quint32> states = property(window, "_NET_WM_STATE");
    for (const QByteArray state : {"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_STICKY",
                                   "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"})
        EXPECT_TRUE(states.contains(X11Desktop::atom(state))) << state.constData();
    EXPECT_EQ(property(window, "_NET_WM_DESKTOP"), QList<quint32>{0xFFFFFFFF});
    // Not a utility window, which window managers hide while the application is inactive.
    EXPECT_FALSE(
        property(window, "_NET_WM_WINDOW_TYPE").contains(X11Desktop::atom("_NET_WM_WINDOW_TYPE_UTILITY")));
    // Shown again after hiding, it asks for the same.
    subtitles.hide();
    subtitles.show(false);
    subtitles.update(true, u"hola"_s, u"hello again"_s);
    ASSERT_TRUE(waitUntil([panel] { return panel->isVisible(); }));
    EXPECT_EQ(property(window, "_NET_WM_DESKTOP"), QList<quint32>{0xFFFFFFFF});

    // A bare X server has no compositor; one starting and stopping switches the panel's drawing.
    EXPECT_FALSE(panel->isComposited());
    QProcess compositor;
    compositor.start(u"xcompmgr"_s, {});
    ASSERT_TRUE(compositor.waitForStarted());
    EXPECT_TRUE(waitUntil([panel] { return panel->isComposited(); }));
    compositor.terminate();
    compositor.waitForFinished();
    EXPECT_TRUE(waitUntil([panel] { return !panel->isComposited(); }));
}

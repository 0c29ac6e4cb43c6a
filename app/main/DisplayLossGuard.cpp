#include "main/DisplayLossGuard.h"

#include "subtitles/X11Desktop.h"
#include "support/Log.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdlib>
#include <xcb/xcb.h>

namespace {

std::function<void()>* g_restore = nullptr;
QtMessageHandler g_previous = nullptr;

bool displayLost() {
    xcb_connection_t* xcb = X11Desktop::connection();
    return xcb && xcb_connection_has_error(xcb) != 0;
}

} // namespace

DisplayLossGuard::DisplayLossGuard(std::function<void()> restore) {
    g_restore = new std::function<void()>(std::move(restore));
    g_previous = qInstallMessageHandler(&DisplayLossGuard::onMessage);
}

DisplayLossGuard::~DisplayLossGuard() {
    qInstallMessageHandler(g_previous);
    delete g_restore;
    g_restore = nullptr;
}

void DisplayLossGuard::onMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (g_previous)
        g_previous(type, context, message);
    // The toolkit reports a broken display connection on the main thread and calls exit() right after.
    const QCoreApplication* application = QCoreApplication::instance();
    if (!g_restore || !application || QThread::currentThread() != application->thread() || !displayLost())
        return;
    std::function<void()>* restore = g_restore;
    g_restore = nullptr;
    Log::write(u"display_lost");
    (*restore)();
    Log::flush();
    std::_Exit(0);
}

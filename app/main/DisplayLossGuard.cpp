#include "main/DisplayLossGuard.h"

#include "support/Log.h"

#include <cstdlib>

namespace {
std::function<void()>* g_restore = nullptr;
}

DisplayLossGuard::DisplayLossGuard(std::function<void()> restore) {
    static const bool registered = std::atexit(&DisplayLossGuard::atExit) == 0;
    Q_UNUSED(registered);
    g_restore = new std::function<void()>(std::move(restore));
}

DisplayLossGuard::~DisplayLossGuard() {
    delete g_restore;
    g_restore = nullptr;
}

void DisplayLossGuard::atExit() {
    // A normal return from main() destroyed the guard first: nothing to do.
    if (!g_restore)
        return;
    std::function<void()>* restore = g_restore;
    g_restore = nullptr;
    Log::write(u"display_lost");
    (*restore)();
    Log::flush();
    std::_Exit(0);
}

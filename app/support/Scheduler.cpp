#include "support/Scheduler.h"

#include "support/QtScheduler.h"

namespace {
Scheduler* g_installed = nullptr;
}

Scheduler& Scheduler::instance() {
    if (g_installed)
        return *g_installed;
    static QtScheduler realTime;
    return realTime;
}

void Scheduler::setInstance(Scheduler* scheduler) {
    g_installed = scheduler;
}

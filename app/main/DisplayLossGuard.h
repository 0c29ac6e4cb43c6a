#pragma once

#include <QtGlobal>

#include <functional>

// When the display goes away (the session ends, the X server dies) the toolkit warns and ends the process
// with exit() from inside the event loop: every object is still alive and its threads still run, so the
// destructors of static objects that exit() runs crash, and nothing restores the user's audio. While a
// guard lives, that warning first runs `restore` (the same restore as a quit), writes the log out and ends
// the process at once with status 0. One guard at a time; it must not outlive what `restore` uses.
class DisplayLossGuard {
public:
    explicit DisplayLossGuard(std::function<void()> restore);
    ~DisplayLossGuard();
    DisplayLossGuard(const DisplayLossGuard&) = delete;
    DisplayLossGuard& operator=(const DisplayLossGuard&) = delete;

private:
    static void onMessage(QtMsgType type, const QMessageLogContext& context, const QString& message);
};

#pragma once

#include "control/Mode.h"

#include <QString>

#include <optional>

class AppActions;
class QMenu;

// The tray menu's content, rebuilt from a fresh snapshot every time it opens.
class StatusMenu {
public:
    struct State {
        Mode mode = Mode::off;
        std::optional<QString> email;
        bool loggedIn = false;
        std::optional<qint64> velkPoints;
        // Own-key mode: the time translated, shown instead of an account and balance.
        std::optional<QString> usage;
        bool isRunning = false;
        // Looked up anew for every opening, not the model's stored flag.
        bool virtualDevicePresent = false;
        bool captureRunning = false;
        float capturePeak = 0;
        bool loginItemEnabled = false;
    };

    // Empties `menu` (its submenus deleted) and fills it again.
    static void build(QMenu& menu, const State& state, AppActions& actions);
    static QString accountLine(const State& state);
    static QString levelLine(float peak);
};

#pragma once

#include "control/Mode.h"

#include <QString>

#include <optional>

class QMenu;

// The tray menu's content, rebuilt from a fresh snapshot every time it opens.
class StatusMenu {
public:
    struct State {
        Mode mode = Mode::off;
        std::optional<QString> email;
        bool loggedIn = false;
        std::optional<qint64> velkPoints;
        bool isRunning = false;
        // Looked up anew for every opening, not the model's stored flag.
        bool virtualDevicePresent = false;
        bool captureRunning = false;
        float capturePeak = 0;
        bool loginItemEnabled = false;
    };

    // What the menu's items do; implemented by the controller.
    class Actions {
    public:
        virtual ~Actions() = default;
        virtual void openWindow() = 0;
        virtual void stopFromMenu() = 0;
        virtual void startListenFromMenu() = 0;
        virtual void startDuplexFromMenu() = 0;
        virtual void restoreFromMenu() = 0;
        virtual void openLog() = 0;
        // The raw value stored in the chosen mode item.
        virtual void selectMode(const QString& rawValue) = 0;
        virtual void toggleLoginItem() = 0;
        virtual void quit() = 0;
    };

    // Empties `menu` (its submenus deleted) and fills it again.
    static void build(QMenu& menu, const State& state, Actions& actions);
    static QString accountLine(const State& state);
    static QString levelLine(float peak);
};

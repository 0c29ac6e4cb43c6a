#pragma once

#include "control/Mode.h"
#include "main/StatusMenu.h"

#include <QObject>

#include <functional>
#include <memory>

class AppActions;
class QDBusServiceWatcher;
class QMenu;
class QSystemTrayIcon;
class SelectionWatch;

// The tray icon and its menu. The icon is created once a tray can show it: a StatusNotifier host on the
// session bus, or an X11 system tray; when neither runs at launch (a desktop without a tray, autostart
// before the panel) it is created as soon as one appears. The menu is filled whenever it may have changed,
// not only before it opens, since some hosts read it without announcing it. Main thread only.
class StatusTray : public QObject {
    Q_OBJECT

public:
    using StateSource = std::function<StatusMenu::State()>;

    StatusTray(AppActions& actions, StateSource state, QObject* parent = nullptr);
    ~StatusTray() override;

    // Whether a tray host runs now (the icon exists or is about to be created).
    bool hostAvailable() const;
    bool hasIcon() const { return m_icon != nullptr; }
    QMenu& menu() const { return *m_menu; }

    // The mode's symbol, tinted to the desktop's text colour, and its tooltip.
    void setMode(Mode mode);
    // Fills the menu again from a fresh state; an open menu is left alone.
    void refreshMenu();

    // The StatusNotifier watcher's name on the session bus.
    static const char* const kWatcherService;

Q_SIGNALS:
    // The icon was clicked.
    void activated();
    // A tray host appeared or went away.
    void hostAvailableChanged(bool available);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void hostsChanged();
    void createIcon();
    void applyIcon();

    AppActions& m_actions;
    StateSource m_state;
    std::unique_ptr<QMenu> m_menu;
    std::unique_ptr<QSystemTrayIcon> m_icon;
    QDBusServiceWatcher* m_watcher;
    SelectionWatch* m_xembedTray;
    bool m_watcherRegistered = false;
    bool m_hostAvailable = false;
    Mode m_mode = Mode::off;
};

#pragma once

class QString;

// What the application state, the main window and the tray menu ask the controller to do. Implemented by
// the controller; every operation is called on the main thread and returns at once.
class AppActions {
public:
    virtual ~AppActions() = default;

    // A start button was pressed, or `twoWay` changed while running.
    virtual void appStart(bool twoWay) = 0;
    virtual void appStop() = 0;
    // Engine, languages or capture target changed; bursts must restart only once.
    virtual void appRestartIfRunning() = 0;
    virtual void appRestore() = 0;
    virtual void appOpenLog() = 0;
    virtual void appRefreshSources() = 0;
    virtual void appSetSubtitleVisible(bool visible) = 0;
    virtual void appSetSubtitleLocked(bool locked) = 0;
    virtual void appClearSubtitles() = 0;
    virtual void appDidLogin() = 0;
    virtual void appLogout() = 0;
    virtual void appPresentWindow() = 0;
    // The window, showing the kept meetings.
    virtual void appShowMeetings() = 0;
    // An operating mode chosen by hand, by its raw value.
    virtual void appSelectMode(const QString& rawValue) = 0;
    virtual void appToggleLoginItem() = 0;
    // Quits after the quit check.
    virtual void appQuit() = 0;

protected:
    AppActions() = default;
    AppActions(const AppActions&) = default;
    AppActions& operator=(const AppActions&) = default;
};

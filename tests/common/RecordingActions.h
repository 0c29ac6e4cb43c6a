#pragma once

#include "control/AppActions.h"

#include <QStringList>

// The controller's actions as the model and the windows ask for them, recorded in order ("start:true",
// "volume:0.5", "login", "mode:off", ...).
class RecordingActions final : public AppActions {
public:
    QStringList calls;

    void appStart(bool twoWay) override;
    void appStop() override;
    void appRestartIfRunning() override;
    void appRestore() override;
    void appOpenLog() override;
    void appRefreshSources() override;
    void appSetSubtitleVisible(bool visible) override;
    void appSetSubtitleLocked(bool locked) override;
    void appClearSubtitles() override;
    void appDidLogin() override;
    void appLogout() override;
    void appPresentWindow() override;
    void appShowMeetings() override;
    void appSelectMode(const QString& rawValue) override;
    void appToggleLoginItem() override;
    void appQuit() override;
};

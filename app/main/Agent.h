#pragma once

#include "control/AppActions.h"
#include "control/Mode.h"
#include "support/Scheduler.h"
#include "translation/Translator.h"

#include <QObject>

#include <functional>
#include <optional>

class AccessSession;
class Account;
class AppModel;
class AudioRouter;
class CaptureHost;
class MainWindowController;
class OwnKeyMode;
class SubtitleWindowController;
class TurnFanOut;
class VirtualDeviceProbe;

// The application's one controller: routes audio by the operating mode (changed only through setMode),
// answers the windows and the tray menu, and decides what a translation failure changes. Its parts are built
// and wired by the composition root and outlive it. Main thread only.
class Agent final : public QObject, public AppActions {
    Q_OBJECT

public:
    // A modal question: message, informative text, buttons in order; returns the chosen button's index.
    using Alert =
        std::function<int(const QString& message, const QString& informative, const QStringList& buttons)>;

    // How long after a start refused for the balance a fresh, sufficient balance still starts.
    static constexpr double kBalanceRecheckSeconds = 10;
    // Two-way that dropped asks the server again after 2, 4, 8, 16 s, then every 30 s.
    static constexpr int kResumeFirstSeconds = 2;
    static constexpr int kResumeLongestSeconds = 30;
    // Two-way that lost its virtual microphone looks for it this often.
    static constexpr int kDeviceWaitSeconds = 2;

    struct Parts {
        AppModel& model;
        AudioRouter& router;
        Account& account;
        OwnKeyMode& ownKey;
        AccessSession& session;
        CaptureHost& capture;
        Translator& translator;
        TurnFanOut& turns;
        VirtualDeviceProbe& deviceProbe;
        Alert ask;
        // Null without windows (the routing's tests).
        MainWindowController* window = nullptr;
        SubtitleWindowController* subtitles = nullptr;
    };

    explicit Agent(Parts parts, QObject* parent = nullptr);
    ~Agent() override;

    // The launch sequence.
    void launch();
    // The quit check: true when the application may terminate now.
    bool shouldTerminate();
    // Restores everything before the process ends; once, however many ways the end is announced.
    void willTerminate();
    void presentWindow();

    Mode mode() const { return m_mode; }
    // The only place where routing changes.
    void setMode(Mode mode);
    // A device of ours (headphones, virtual microphone, a microphone) was lost for good.
    void audioFailed(const QString& message);
    // The sound server told of its devices, so it answers again: saying it does not would mislead.
    void soundServerAnswered();
    // Ends translating as Stop does, for a reason that is not a failure (the meeting program went away),
    // and says it.
    void stopBecause(const QString& message);
    // The backend no longer accepts the stored token.
    void loginExpired();
    // The virtual-device look-up answered.
    void virtualDeviceAnswered(bool present);

    // AppActions.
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

    // Translation ended for `message`: listening stops, two-way falls back to the pass-through and, unless
    // the time ran out, tries again.
    void translationFailed(const QString& message, bool ranOut);
    // Translation works again: a later drop starts with the shortest pause.
    void translationWorks();
    // The last sentence of a stop has arrived: a quit waiting for it goes on.
    void drainEnded();

Q_SIGNALS:
    // The tray shows the mode's symbol.
    void modeShown(Mode mode);
    // The user asked for the program list afresh.
    void sourcesWanted();

private:
    void startTranslating(bool outbound);
    void restoreEverything();
    void signOut(const QString& message);
    void refreshIcon();
    void quitNow();
    // Two-way dropped for a failure that may pass: the server is asked again after a growing pause, and
    // translation starts again as soon as it answers.
    void scheduleResume();
    void resumeIfWaiting();
    void cancelResume();
    void endDeviceWait();

    Parts m_parts;
    bool m_terminated = false;
    Mode m_mode = Mode::off;
    bool m_restartPending = false;
    // A start refused for the balance waits for the balance asked again.
    bool m_balanceRecheck = false;
    // A stop's last sentence is still arriving: the quit goes on when it has.
    bool m_quitAfterDrain = false;
    std::optional<Scheduler::TaskId> m_quitDeadline;
    // Two-way waits to start again; the pause grows with the failed attempts since the user's start.
    bool m_resumeWanted = false;
    std::optional<Scheduler::TaskId> m_resumeTask;
    bool m_resumeAsked = false;
    int m_resumeAttempts = 0;
    // Two-way ended because its virtual microphone went away; the device is looked for until it is back.
    std::optional<Scheduler::TaskId> m_deviceWait;
    // The last answer of the server was a failure.
    bool m_serverDown = false;
};

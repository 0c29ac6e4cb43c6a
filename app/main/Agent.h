#pragma once

#include "audio/AudioRouter.h"
#include "audio/CaptureHost.h"
#include "control/AppActions.h"
#include "control/AppModel.h"
#include "control/Mode.h"
#include "main/StatusMenu.h"
#include "main/VirtualDeviceProbe.h"
#include "services/Account.h"
#include "support/MeetingRecord.h"
#include "translation/Translator.h"
#include "translation/TranslatorDelegate.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class MainWindowController;
class StatusTray;
class SubtitleWindowController;

// The application's one controller: owns every long-lived part, routes audio by the operating mode (changed
// only through setMode), and answers the windows, the tray menu and the translator. Main thread only.
class Agent final : public QObject, public AppActions, public TranslatorDelegate, public StatusMenu::Actions {
    Q_OBJECT

public:
    // Builds the translator around the agent's capture host; `virtualMicSink` takes the outbound
    // translation (at the rate given with it) on the network thread.
    using TranslatorFactory = std::function<std::shared_ptr<Translator>(
        CaptureHost& capture, std::function<void(const QByteArray&, double)> virtualMicSink)>;
    // A modal question: message, informative text, buttons in order; returns the chosen button's index.
    using Alert =
        std::function<int(const QString& message, const QString& informative, const QStringList& buttons)>;

    struct Options {
        TranslatorFactory makeTranslator;
        CaptureHost::HelperResolver captureHelper;
        // Main window, subtitles and tray; off in tests of the routing.
        bool withWindows = true;
        // Shows a QMessageBox unless replaced.
        Alert alert;
    };

    explicit Agent(Options options, QObject* parent = nullptr);
    ~Agent() override;

    // The launch sequence.
    void launch();
    // The quit check: true when the application may terminate now.
    bool shouldTerminate();
    // Restores everything before the process ends; once, however many ways the end is announced.
    void willTerminate();
    void presentWindow();

    Mode mode() const { return m_mode; }
    AppModel& model() { return *m_model; }
    CaptureHost& capture() { return m_capture; }
    Translator& translator() { return *m_translator; }
    MeetingRecord& record() { return m_record; }
    SubtitleWindowController* subtitles() const { return m_subtitles.get(); }
    StatusTray* tray() const { return m_tray.get(); }
    MainWindowController* mainWindow() const { return m_main.get(); }
    StatusMenu::State menuState() const;
    // Profile and configuration requests not answered yet.
    int requestsInFlight() const { return m_account.requestsInFlight(); }
    // The only place where routing changes.
    void setMode(Mode mode);
    // A device of ours (headphones, virtual microphone, a microphone) was lost for good.
    void audioFailed(const QString& message);

    // AppActions.
    void appStart(bool duplex) override;
    void appStop() override;
    void appRestartIfRunning() override;
    void appRestore() override;
    void appOpenLog() override;
    void appRefreshSources() override;
    void appSetTranslationVolume(float volume) override;
    void appSetSubtitleVisible(bool visible) override;
    void appSetSubtitleLocked(bool locked) override;
    void appClearSubtitles() override;
    void appDidLogin() override;
    void appLogout() override;

    // TranslatorDelegate.
    void translatorDidUpdateStatus(Translator* translator, const QString& status) override;
    void translatorDidUpdateTurn(Translator* translator, Translator::Direction direction,
                                 const QString& source, const QString& target) override;
    void translatorDidFinishTurn(Translator* translator, Translator::Direction direction,
                                 const QString& source, const QString& target) override;
    void translatorDidFail(Translator* translator, const QString& reason) override;
    void translatorDidCharge(Translator* translator, qint64 vpCharged, qint64 balance) override;

    // Tray menu actions.
    void openWindow() override;
    void stopFromMenu() override;
    void startListenFromMenu() override;
    void startDuplexFromMenu() override;
    void restoreFromMenu() override;
    void openLog() override;
    void selectMode(const QString& rawValue) override;
    void toggleLoginItem() override;
    void quit() override;

private:
    void startTranslating(bool outbound);
    void restoreEverything();
    void refreshAccount();
    void refreshConfig();
    void signOut(const QString& message);
    QList<AppModel::Source> loadSources();
    void refreshIcon();
    void virtualDeviceAnswered(bool present);
    void scheduleMenuRefresh();
    void installCaptureCallbacks();
    int ask(const QString& message, const QString& informative, const QStringList& buttons);

    Options m_options;
    AudioRouter m_router;
    Account m_account;
    CaptureHost m_capture;
    std::shared_ptr<Translator> m_translator;
    std::unique_ptr<AppModel> m_model;
    std::unique_ptr<SubtitleWindowController> m_subtitles;
    std::unique_ptr<MainWindowController> m_main;
    std::unique_ptr<StatusTray> m_tray;
    VirtualDeviceProbe m_deviceProbe;
    // The last answer of the virtual-device look-up, so that no menu opening waits for the sound server.
    bool m_virtualDevicePresent = false;
    bool m_menuRefreshPending = false;
    bool m_terminated = false;
    Mode m_mode = Mode::off;
    float m_capturePeak = 0;
    bool m_restartPending = false;
    MeetingRecord m_record;
};

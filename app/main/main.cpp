#include "BuildConfig.h"
#include "MainWindow/Icons.h"
#include "MainWindow/MainWindowController.h"
#include "audio/AudioRouter.h"
#include "audio/CaptureHost.h"
#include "audio/CaptureHostFeed.h"
#include "audio/MicrophoneUplink.h"
#include "audio/MonitorOutput.h"
#include "audio/VirtualDevice.h"
#include "audio/VirtualMicSink.h"
#include "common/UnixSignalWatcher.h"
#include "control/AppModel.h"
#include "main/AccessSession.h"
#include "main/Agent.h"
#include "main/AudioFollower.h"
#include "main/CaptureReports.h"
#include "main/DisplayLossGuard.h"
#include "main/MessageBoxAlert.h"
#include "main/SingleInstance.h"
#include "main/StatusTray.h"
#include "main/TranslatorReports.h"
#include "main/TrayMenuState.h"
#include "main/TurnFanOut.h"
#include "main/VirtualDeviceProbe.h"
#include "records/ExportCommand.h"
#include "services/Account.h"
#include "services/Api.h"
#include "services/OwnKeyMode.h"
#include "services/UsageOutbox.h"
#include "subtitles/SubtitleWindowController.h"
#include "support/Log.h"
#include "translation/ApiSessionMinter.h"
#include "translation/OutboxUsageReporter.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QMenu>

#include <csignal>
#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char** argv) {
    // An export needs neither a display nor the sound server: it runs before either is touched.
    if (ExportCommand::wanted(argc, argv)) {
        const QCoreApplication app(argc, argv);
        return ExportCommand::run(QCoreApplication::arguments());
    }
    // The subtitles need an overlay above other windows, which Qt 6.4 offers only on X11: on a Wayland
    // session the application runs through XWayland unless the user chose a platform.
    if (qEnvironmentVariable("XDG_SESSION_TYPE") == u"wayland"_s && qEnvironmentVariableIsSet("DISPLAY") &&
        !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    QApplication::setOrganizationName(u"Orvanta"_s);
    QApplication::setApplicationName(u"Orvanta"_s);
    QApplication::setApplicationVersion(QString::fromUtf8(ORVANTA_VERSION));
    QApplication::setDesktopFileName(u"orvanta"_s);
    // Closing the main window leaves the application running in the tray.
    QApplication::setQuitOnLastWindowClosed(false);

    QCommandLineParser parser;
    parser.setApplicationDescription(u"Orvanta, the meeting interpreter."_s);
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption backendUrl(
        u"backend-url"_s, u"Base URL of the service's backend (plain http only on loopback)."_s, u"URL"_s);
    const QCommandLineOption startListening(
        u"start-listening"_s,
        u"Start listening to TARGET (\"system\" or \"pid:N\") once launched, for unattended demos."_s,
        u"TARGET"_s);
    const QCommandLineOption twoWay(u"two-way"_s,
                                    u"With --start-listening: translate the microphone into the virtual "
                                    u"device too."_s);
    parser.addOptions({backendUrl, startListening, twoWay});
    parser.process(app);

    if (parser.isSet(backendUrl)) {
        const QUrl url(parser.value(backendUrl));
        if (!url.isValid() || !Api::isPermittedUrl(url)) {
            std::fprintf(stderr,
                         "Orvanta: refusing the backend address %s (use https://, or http:// on loopback)\n",
                         qPrintable(parser.value(backendUrl)));
            return 2;
        }
    }

    SingleInstance instance(u"orvanta"_s);
    if (instance.notifyRunningInstance())
        return 0;
    // Another instance started at the same moment and won the name.
    if (!instance.listen()) {
        instance.notifyRunningInstance();
        return 0;
    }
    // Before anything that can log: the keyring and the saved usage queue are first read just below.
    Log::start();
    QApplication::setWindowIcon(Icons::icon(u"orvanta"_s));

    // Everything lives as long as the application; the translator's neighbours first.
    Api api;
    UsageOutbox outbox(api, UsageOutbox::defaultStoragePath(), UsageOutbox::kDefaultRetryDelaySeconds);
    MonitorOutput monitor;
    ApiSessionMinter minter(api);
    OutboxUsageReporter usage(outbox);
    MicrophoneUplink microphone;
    AudioRouter router;
    CaptureHost capture;
    CaptureHostFeed captureFeed(capture);
    VirtualMicSink meetingSink(router.output());
    const auto translator = std::make_shared<Translator>(Translator::Parts{
        .minter = minter,
        .usage = usage,
        .capture = captureFeed,
        .headphones = monitor,
        .microphone = microphone,
        .meeting = meetingSink,
        .makeSession = {},
    });
    Account account(api);
    OwnKeyMode ownKey(api);
    AppModel model(api, ownKey);
    model.setAccount(&account);
    // --backend-url: the server way with that address for this run, over the saved choice.
    if (parser.isSet(backendUrl))
        model.access().fixServerUrl(QUrl(parser.value(backendUrl)));
    VirtualDeviceProbe deviceProbe([] { return virtualDeviceID().has_value(); });
    MainWindowController window(model);
    SubtitleWindowController subtitles;

    AccessSession session(model, account, ownKey);
    TurnFanOut turns(model, &subtitles);
    Agent agent({.model = model,
                 .router = router,
                 .account = account,
                 .ownKey = ownKey,
                 .session = session,
                 .capture = capture,
                 .translator = *translator,
                 .turns = turns,
                 .deviceProbe = deviceProbe,
                 .ask = &MessageBoxAlert::ask,
                 .window = &window,
                 .subtitles = &subtitles});
    // After the agent, so the translator has no delegate by the time the agent stops it on the way out.
    TranslatorReports reports(
        {.translator = *translator, .model = model, .account = account, .ownKey = ownKey, .turns = turns});
    CaptureReports captureReports(capture, model, *translator);
    TrayMenuState trayState(agent, model, capture);
    StatusTray tray(agent, [&trayState] { return trayState.state(); });
    AudioFollower follower({.agent = agent,
                            .model = model,
                            .translator = *translator,
                            .capture = capture,
                            .captureFeed = captureFeed,
                            .router = router,
                            .monitor = monitor,
                            .microphone = microphone,
                            .deviceProbe = deviceProbe});

    QObject::connect(&instance, &SingleInstance::activationRequested, &agent, &Agent::presentWindow);
    QObject::connect(&monitor, &MonitorOutput::failed, &agent, &Agent::audioFailed);
    QObject::connect(&microphone, &MicrophoneUplink::failed, &agent, &Agent::audioFailed);
    QObject::connect(&router, &AudioRouter::failed, &agent, &Agent::audioFailed);
    QObject::connect(&account, &Account::profileFetched, &model, &AppModel::setProfile);
    QObject::connect(&account, &Account::configFetched, &model, &AppModel::setConfig);
    QObject::connect(&account, &Account::configFetched, &outbox, &UsageOutbox::resume);
    QObject::connect(&account, &Account::loginExpired, &agent, &Agent::loginExpired);
    QObject::connect(&session, &AccessSession::signOutWanted, &agent, &Agent::appLogout);
    QObject::connect(&captureReports, &CaptureReports::failed, &agent, &Agent::audioFailed);
    QObject::connect(&reports, &TranslatorReports::failed, &agent, &Agent::translationFailed);
    QObject::connect(&reports, &TranslatorReports::turnArrived, &agent, &Agent::translationWorks);
    QObject::connect(&reports, &TranslatorReports::drainEnded, &agent, &Agent::drainEnded);
    QObject::connect(&deviceProbe, &VirtualDeviceProbe::answered, &agent, &Agent::virtualDeviceAnswered);
    QObject::connect(&deviceProbe, &VirtualDeviceProbe::answered, &trayState,
                     &TrayMenuState::scheduleRefresh);
    QObject::connect(&model, &AppModel::stateChanged, &trayState, &TrayMenuState::scheduleRefresh);
    QObject::connect(&agent, &Agent::modeShown, &tray, &StatusTray::setMode);
    QObject::connect(&trayState, &TrayMenuState::changed, &tray, &StatusTray::refreshMenu);
    QObject::connect(&agent, &Agent::sourcesWanted, &follower, &AudioFollower::refreshSources);
    QObject::connect(&tray, &StatusTray::activated, &agent, &Agent::presentWindow);
    // The menu is read afresh when it opens; the device look-up it needs answers a moment later.
    QObject::connect(&tray.menu(), &QMenu::aboutToShow, &deviceProbe, &VirtualDeviceProbe::request);
    QObject::connect(&window, &MainWindowController::quitRequested, &agent, &Agent::appQuit);
    // Without a tray, closing the window is the only way out, so it quits (with the usual question).
    window.setCloseQuits(!tray.hostAvailable());
    QObject::connect(&tray, &StatusTray::hostAvailableChanged, &window,
                     [&window](bool available) { window.setCloseQuits(!available); });

    UnixSignalWatcher signals({SIGTERM, SIGINT, SIGHUP});
    // The desktop ends the session: quit() would first ask the windows, and two-way asks the user (who is
    // not there) before it quits; exit() ends the loop at once, and aboutToQuit still restores everything.
    QObject::connect(&signals, &UnixSignalWatcher::received, &app, [] { QCoreApplication::exit(0); });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &agent, &Agent::willTerminate);

    agent.launch();
    // After everything else that may install a message handler: the guard passes messages on to it.
    const DisplayLossGuard displayLoss([&agent] { agent.willTerminate(); });
    if (parser.isSet(startListening)) {
        model.setCaptureTarget(parser.value(startListening));
        model.setTwoWay(parser.isSet(twoWay));
        agent.appStart(parser.isSet(twoWay));
    }
    return QApplication::exec();
}

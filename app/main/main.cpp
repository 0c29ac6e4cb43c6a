#include "BuildConfig.h"
#include "MainWindow/Icons.h"
#include "audio/CaptureHostFeed.h"
#include "audio/MicrophoneUplink.h"
#include "audio/MonitorOutput.h"
#include "audio/MonitorOutputSink.h"
#include "main/Agent.h"
#include "main/SingleInstance.h"
#include "main/UnixSignalWatcher.h"
#include "services/Api.h"
#include "translation/ApiSessionMinter.h"
#include "translation/OutboxUsageReporter.h"

#include <QApplication>
#include <QCommandLineParser>

#include <csignal>
#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char** argv) {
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
    parser.addOptions({backendUrl, startListening});
    parser.process(app);

    if (parser.isSet(backendUrl)) {
        const QUrl url(parser.value(backendUrl));
        if (!url.isValid() || !Api::isPermittedUrl(url)) {
            std::fprintf(stderr,
                         "Orvanta: refusing the backend address %s (use https://, or http:// on loopback)\n",
                         qPrintable(parser.value(backendUrl)));
            return 2;
        }
        Api::setBackendUrl(url);
    }

    SingleInstance instance(u"orvanta"_s);
    if (instance.notifyRunningInstance())
        return 0;
    instance.listen();
    QApplication::setWindowIcon(Icons::icon(u"orvanta"_s));

    // The translator's neighbours live as long as the application.
    MonitorOutput monitor;
    MonitorOutputSink monitorSink(monitor);
    ApiSessionMinter minter;
    OutboxUsageReporter usage;
    MicrophoneUplink microphone;
    std::unique_ptr<CaptureHostFeed> captureFeed;

    Agent::Options options;
    options.makeTranslator = [&](CaptureHost& capture,
                                 std::function<void(const QByteArray&)> virtualMicSink) {
        captureFeed = std::make_unique<CaptureHostFeed>(capture);
        return std::make_shared<Translator>(Translator::Parts{
            minter, usage, *captureFeed, monitorSink, microphone, std::move(virtualMicSink), {}});
    };
    Agent agent(std::move(options));
    QObject::connect(&instance, &SingleInstance::activationRequested, &agent, &Agent::presentWindow);
    QObject::connect(&monitor, &MonitorOutput::failed, &agent, &Agent::audioFailed);
    QObject::connect(&microphone, &MicrophoneUplink::failed, &agent, &Agent::audioFailed);

    UnixSignalWatcher signals({SIGTERM, SIGINT, SIGHUP});
    QObject::connect(&signals, &UnixSignalWatcher::received, &app, [] { QApplication::quit(); });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &agent, &Agent::willTerminate);

    agent.launch();
    if (parser.isSet(startListening)) {
        agent.model().setCaptureTarget(parser.value(startListening));
        agent.model().setDuplex(false);
        agent.appStart(false);
    }
    return QApplication::exec();
}

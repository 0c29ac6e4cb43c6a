#include "backend/SetupPayload.h"
#include "common/UnixSignalWatcher.h"
#include "devserver/DevServer.h"
#include "devserver/engine/EngineSimulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QHostAddress>
#include <QJsonObject>

#include <csignal>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {
int fail(const QString& message) {
    std::fprintf(stderr, "orvanta-devserver: %s\n", qPrintable(message));
    return 2;
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"orvanta-devserver"_s);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Development backend of Orvanta, on loopback only: the app API (/api/...), the desktop API "
        "(/desktop-api/...) and, with --control, a test-control interface (/control/...), through "
        "orvanta-server's HTTP front; the engine endpoints (/engine/...) on a port of their own. "
        "Sign-in codes are printed on standard output instead of being mailed. Not a production server."_s);
    parser.addHelpOption();
    const QCommandLineOption listen(u"listen"_s,
                                    u"Loopback address and port to listen on (port 0 picks a free one; the "
                                    "chosen address is printed). Default 127.0.0.1:8787."_s,
                                    u"ADDRESS:PORT"_s, u"127.0.0.1:8787"_s);
    const QCommandLineOption enginePort(
        u"engine-port"_s,
        u"Port of the engine endpoints, on the same address (default 0: a free "
        "one; printed, and named by every minted session)."_s,
        u"PORT"_s, u"0"_s);
    const QCommandLineOption fixedCode(
        u"fixed-code"_s, u"Use this sign-in code for every address instead of random codes."_s, u"CODE"_s);
    const QCommandLineOption balance(
        u"balance"_s, u"Starting balance of new accounts in VP (default 1000)."_s, u"N"_s, u"1000"_s);
    const QCommandLineOption lifetime(u"session-lifetime"_s,
                                      u"Lifetime of minted engine sessions in seconds (default 600)."_s,
                                      u"SECONDS"_s, u"600"_s);
    const QCommandLineOption state(u"state"_s,
                                   u"Keep accounts, balances and charged receipts in this JSON file (tokens "
                                   "only as hashes). Without it everything is forgotten on exit."_s,
                                   u"FILE"_s);
    const QCommandLineOption noReceipts(u"no-heartbeat-receipts"_s,
                                        u"Announce \"heartbeat_receipts\": false in the configuration."_s);
    const QCommandLineOption control(u"control"_s,
                                     u"Serve the test-control interface (/control/...): it hands any local "
                                     "user the sign-in codes and tokens. For tests and the demo."_s);
    const QCommandLineOption geminiModel(
        u"gemini-model"_s, u"Model the gemini lane announces (default gemini-live-sim, a dialogue model)."_s,
        u"MODEL"_s, u"gemini-live-sim"_s);
    const QCommandLineOption qwenModel(u"qwen-model"_s,
                                       u"Model the qwen lane announces (default "
                                       "qwen3-livetranslate-flash-realtime)."_s,
                                       u"MODEL"_s, u"qwen3-livetranslate-flash-realtime"_s);
    parser.addOptions({listen, enginePort, fixedCode, balance, lifetime, state, noReceipts, control,
                       geminiModel, qwenModel});
    parser.process(app);

    Backend::Options options;
    bool ok = false;
    options.startingBalance = parser.value(balance).toLongLong(&ok);
    if (!ok || options.startingBalance < 0)
        return fail(u"--balance needs a whole number of VP, 0 or more"_s);
    options.sessionLifetimeSeconds = parser.value(lifetime).toLongLong(&ok);
    if (!ok || options.sessionLifetimeSeconds <= 0)
        return fail(u"--session-lifetime needs a positive number of seconds"_s);
    options.fixedCode = parser.value(fixedCode);
    options.statePath = parser.value(state);
    options.heartbeatReceipts = !parser.isSet(noReceipts);
    options.geminiModel = parser.value(geminiModel);
    options.qwenModel = parser.value(qwenModel);
    if (!SetupPayload::familyOf(u"qwen"_s, options.qwenModel))
        return fail(u"--qwen-model needs one of: %1"_s.arg(SetupPayload::qwenModels().join(u", "_s)));

    const QString where = parser.value(listen);
    const qsizetype colon = where.lastIndexOf(u':');
    const QHostAddress address(colon > 0 ? where.left(colon).remove(u'[').remove(u']') : QString());
    const uint port = colon > 0 ? where.mid(colon + 1).toUInt(&ok) : 0;
    if (colon <= 0 || !ok || port > 65535 || address.isNull())
        return fail(u"--listen needs ADDRESS:PORT, for example 127.0.0.1:0"_s);
    const uint enginePortNumber = parser.value(enginePort).toUInt(&ok);
    if (!ok || enginePortNumber > 65535)
        return fail(u"--engine-port needs a port number, 0 for a free one"_s);
    if (!address.isLoopback())
        return fail(
            u"refusing to listen on %1: only loopback addresses are allowed"_s.arg(address.toString()));

    DevServer server(options);
    if (parser.isSet(control))
        server.enableControl();
    QString error;
    if (!server.load(&error))
        return fail(u"cannot load %1: %2"_s.arg(options.statePath, error));
    EngineSimulator engine;
    engine.serve(server);
    server.setEngineControlHandler([&engine](const QString& action, const QJsonObject& body) {
        if (action == u"drop")
            engine.dropConnections();
        else if (action == u"error")
            engine.sendError(body.value(u"message"_s).toString(u"simulated failure"_s));
        else if (action == u"refuse")
            engine.refuseNextSetup(body.value(u"reason"_s).toString(u"simulated refusal"_s));
        else if (action == u"stall")
            engine.setStalled(body.value(u"stalled"_s).toBool(true));
        else if (action == u"echo")
            engine.setEcho(body.value(u"echo"_s).toBool(true));
        else
            return ApiReply::error(404, u"unknown_action"_s);
        return ApiReply::ok({{u"open"_s, engine.openConnections()}});
    });
    if (server.listenForEngines(address, static_cast<quint16>(enginePortNumber)) == 0)
        return fail(u"cannot listen on port %1 for the engine endpoints"_s.arg(enginePortNumber));
    const quint16 bound = server.start(address, static_cast<quint16>(port), &error);
    if (bound == 0)
        return fail(u"cannot listen on %1: %2"_s.arg(where, error));
    const QString host = address.protocol() == QAbstractSocket::IPv6Protocol
                             ? u"[%1]"_s.arg(address.toString())
                             : address.toString();
    // Stopped by a signal, it still leaves through main: the state file is written whole and the engine's
    // connections close before the application object goes.
    UnixSignalWatcher signals({SIGTERM, SIGINT});
    QObject::connect(&signals, &UnixSignalWatcher::received, &app, &QCoreApplication::quit);
    std::printf("listening on http://%s:%u\n", qPrintable(host), bound);
    std::printf("engine endpoints on ws://%s:%u\n", qPrintable(host), server.enginePort());
    std::fflush(stdout);
    return app.exec();
}

#include "backend/BackendApi.h"
#include "common/UnixSignalWatcher.h"
#include "engines/ProviderMinter.h"
#include "server/AdminCommand.h"
#include "server/ServerLog.h"
#include "server/api/ServerRequests.h"
#include "server/check/CheckCommand.h"
#include "server/config/ServerConfig.h"
#include "server/http/HttpFront.h"
#include "server/mail/LogMailer.h"
#include "server/mail/MailQueue.h"
#include "server/mail/SmtpMailer.h"
#include "server/storage/Database.h"
#include "server/storage/SqlAccountStore.h"
#include "server/storage/ThreadDatabases.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QProcessEnvironment>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <curl/curl.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace {
// How long a stop waits for requests in progress (the unit gives the whole stop 30 s).
constexpr std::chrono::seconds kStopGrace{10};

int fail(const QString& message) {
    std::fprintf(stderr, "orvanta-server: %s\n", qPrintable(message));
    return 2;
}

std::unique_ptr<Database> openStore(const QString& location, QString* error) {
    std::unique_ptr<Database> database = Database::open(location, error);
    if (database && !database->migrate(error))
        return nullptr;
    return database;
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"orvanta-server"_s);
    QCoreApplication::setApplicationVersion(QStringLiteral(ORVANTA_SERVER_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Orvanta's self-hosted backend: sign-in by e-mail code, balances, the lane catalogue, engine "
        "sessions minted from your own provider keys, and usage charging.\n"
        "Without a command it serves; \"account add|set|show|disable EMAIL\" manages accounts, "
        "\"token revoke EMAIL\" signs an account out everywhere and \"check\" tries each engine lane with "
        "your keys."_s);
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption config(
        u"config"_s, u"The JSON configuration file (default %1)."_s.arg(u"/etc/orvanta-server/config.json"_s),
        u"FILE"_s, u"/etc/orvanta-server/config.json"_s);
    const QCommandLineOption balance(u"balance"_s, u"With account add/set: the balance in VP."_s, u"N"_s);
    const QCommandLineOption lane(u"lane"_s, u"With check: only this lane (gemini or qwen)."_s, u"LANE"_s);
    const QCommandLineOption allTargets(
        u"all-targets"_s, u"With check: try every language of each lane as the target and print a table."_s);
    parser.addOptions({config, balance, lane, allTargets});
    parser.addPositionalArgument(u"command"_s,
                                 u"account add|set|show|disable EMAIL, token revoke EMAIL, check"_s,
                                 u"[account …|token …|check]"_s);
    parser.process(app);

    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString configPath = parser.value(config);
    QString error;
    if (parser.positionalArguments() == QStringList{u"check"_s}) {
        const std::optional<ServerConfig> settings = ServerConfig::load(configPath, environment, &error);
        return settings ? CheckCommand::run(*settings, parser.value(lane), stdout, parser.isSet(allTargets))
                        : fail(u"bad configuration: "_s + error);
    }
    if (!parser.positionalArguments().isEmpty()) {
        const std::optional<QString> location = ServerConfig::loadDatabase(configPath, environment, &error);
        std::unique_ptr<Database> database = location ? openStore(*location, &error) : nullptr;
        if (!database)
            return fail(error);
        database.reset();
        ThreadDatabases connections(*location);
        SqlAccountStore store(connections);
        return AdminCommand::run(store, parser.positionalArguments(), parser.value(balance));
    }

    const std::optional<ServerConfig> settings = ServerConfig::load(configPath, environment, &error);
    if (!settings)
        return fail(u"bad configuration: "_s + error);
    std::unique_ptr<Database> database = openStore(settings->database, &error);
    if (!database)
        return fail(u"database: "_s + error);
    const bool sqlite = database->dialect() == Database::Dialect::sqlite;
    database.reset();
    curl_global_init(CURL_GLOBAL_DEFAULT);
    std::unique_ptr<CodeMailer> mailer;
    if (settings->codeDelivery == ServerConfig::CodeDelivery::smtp)
        mailer = std::make_unique<SmtpMailer>(settings->smtp);
    else
        mailer = std::make_unique<LogMailer>();

    // Each thread (the front's workers, this one for minting) works on a connection of its own.
    ThreadDatabases connections(settings->database);
    SqlAccountStore store(connections);
    ProviderMinter minter(settings->lanes, &ServerLog::write);
    MailQueue mail(*mailer);
    Catalogue catalogue{settings->unitSeconds, settings->minVelkPoints, {}, settings->glossaries};
    for (const ServerConfig::Lane& lane : settings->lanes)
        catalogue.offer(lane);
    BackendApi::Policy policy;
    policy.openSignUp = settings->openSignUp;
    policy.startingBalance = settings->startingBalance;
    policy.tokenLifetimeSeconds = settings->tokenLifetimeSeconds;
    policy.mintsPerHour = settings->mintsPerHour;
    policy.holdSeconds = settings->holdSeconds;
    BackendApi backend(catalogue, policy, store, minter, mail, &QDateTime::currentMSecsSinceEpoch,
                       &ServerLog::write);
    ServerRequests requests(backend, store, ClientAddress(settings->trustedProxies));
    const quint64 openFiles = HttpFront::raiseOpenFileLimit();
    HttpFront http([&requests](HttpRequest request, HttpReply reply) { requests.handle(request, reply); },
                   HttpFront::Limits{.maxBodyBytes = 64 * 1024,
                                     .maxHeaderBytes = settings->limits.maxHeaderBytes,
                                     .timeoutSeconds = settings->limits.timeoutSeconds,
                                     .maxConnections = settings->limits.maxConnections,
                                     .maxConnectionsPerClient = settings->limits.maxConnectionsPerClient,
                                     .workers = settings->limits.workers},
                   [&connections] { connections.closeCurrent(); });
    if (settings->usesTls() && !http.useTls(settings->tlsCertificatePath, settings->tlsKeyPath, &error))
        return fail(error);
    const quint16 port = http.start(settings->listenAddress, settings->listenPort, &error);
    if (port == 0)
        return fail(u"cannot listen on %1:%2: %3"_s.arg(settings->listenAddress.toString())
                        .arg(settings->listenPort)
                        .arg(error));

    // systemd stops services with SIGTERM: no new requests, those in progress answered (within a bound),
    // then the event loop ends and everything is closed in order.
    UnixSignalWatcher signals({SIGTERM, SIGINT});
    bool stopping = false;
    QObject::connect(&signals, &UnixSignalWatcher::received, &app, [&](int signal) {
        if (std::exchange(stopping, true))
            return;
        ServerLog::write(u"stopping (%1)"_s.arg(signal == SIGTERM ? u"SIGTERM"_s : u"SIGINT"_s));
        http.stopAccepting(
            [&app] { QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection); });
        QTimer::singleShot(kStopGrace, &app, &QCoreApplication::quit);
    });
    const QString host = settings->listenAddress.protocol() == QAbstractSocket::IPv6Protocol
                             ? u"[%1]"_s.arg(settings->listenAddress.toString())
                             : settings->listenAddress.toString();
    ServerLog::write(u"listening on %1://%2:%3 (%4, sign-in codes by %5)"_s.arg(
        settings->usesTls() ? u"https"_s : u"http"_s, host, QString::number(port),
        sqlite ? u"SQLite"_s : u"PostgreSQL"_s,
        settings->codeDelivery == ServerConfig::CodeDelivery::smtp ? u"mail"_s : u"the log (single user)"_s));
    ServerLog::write(u"at most %1 connections (%2 open files), %3 workers"_s.arg(http.maxConnections())
                         .arg(openFiles)
                         .arg(settings->limits.workers));
    const int status = app.exec();
    // The workers close their connections on their own threads before they are joined; the codes still
    // queued go out, and the mailer waits for those in transit; this thread's connection closes with
    // `connections`, before main returns (a connection left to a thread's exit outlives Qt SQL).
    http.stop(std::chrono::milliseconds(0));
    mail.finish();
    mailer.reset();
    curl_global_cleanup();
    ServerLog::write(u"stopped"_s);
    return status;
}

#pragma once

#include "backend/Catalogue.h"
#include "common/Glossary.h"
#include "engines/ProviderLane.h"

#include <QHostAddress>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// Everything orvanta-server is told by its operator: one JSON file, secrets either inline (then the file
// must be the owner's alone) or named by an environment variable ("<key>_env"). Reading it checks every
// value, and that the TLS key and a SQLite store are not readable by others; the first problem found is
// reported as "<key>: <reason>" (never with a secret in it) and the server refuses to start.
struct ServerConfig {
    // What the catalogue announces and charges, plus how the server reaches the lane's provider.
    using Lane = ProviderLane;

    struct Smtp {
        QUrl url; // smtp://host:587 or smtps://host:465
        bool requireStartTls = true;
        QString username;
        QString password;
        QString from;
    };

    enum class CodeDelivery { log, smtp };

    QHostAddress listenAddress;
    quint16 listenPort = 8788;
    QString tlsCertificatePath;
    QString tlsKeyPath;
    // Peers whose X-Forwarded-For is believed: the client is its last entry (the proxy's own addition).
    QList<std::pair<QHostAddress, int>> trustedProxies;
    // The HTTP front's limits ("listen" given as an object).
    struct Limits {
        // A connection must deliver each whole request within this many seconds of opening or of its
        // previous answer.
        int timeoutSeconds = 30;
        int maxConnections = 1024;
        // 0: none (the default behind a proxy).
        int maxConnectionsPerClient = 64;
        // The request line and headers of one request.
        qint64 maxHeaderBytes = 32 * 1024;
        // Threads that run requests, each with its own database connection.
        int workers = 8;
    };
    Limits limits;

    // "sqlite:<path>" (default, beside the config file) or "postgresql://…".
    QString database;

    CodeDelivery codeDelivery = CodeDelivery::log;
    Smtp smtp;
    // Whether an unknown address may sign in (and get an account with `startingBalance`).
    bool openSignUp = false;
    qint64 startingBalance = 0;
    // An access token unused this long is gone ("sign_in.token_lifetime_days").
    qint64 tokenLifetimeSeconds = 90 * 24 * 3600;

    qint64 unitSeconds = 3;
    qint64 minVelkPoints = 60;
    // Engine connections one account may mint within an hour (each spends the operator's provider quota).
    qint64 mintsPerHour = 120;
    // Seconds of its price each minted lane holds against the balance until heartbeats settle it or it
    // expires ("catalogue.hold_seconds"; up to the lane's session_seconds holds a whole session).
    qint64 holdSeconds = 60;
    QList<Lane> lanes;
    // The team glossary every member gets with the catalogue ("catalogue.glossary").
    QList<Glossary> glossaries;

    bool usesTls() const { return !tlsCertificatePath.isEmpty(); }
    const Lane* lane(const QString& key) const;

    // Reads the file at `path`. Relative paths inside it are taken from the file's folder.
    static std::optional<ServerConfig> load(const QString& path, const QProcessEnvironment& environment,
                                            QString* error);
    // Only the store's location, for the admin commands (which need no provider keys).
    static std::optional<QString> loadDatabase(const QString& path, const QProcessEnvironment& environment,
                                               QString* error);
    static std::optional<ServerConfig> fromJson(const QJsonObject& root, const QString& baseFolder,
                                                const QProcessEnvironment& environment, QString* error);

private:
    static std::optional<QJsonObject> readFile(const QString& path, QString* error);
};

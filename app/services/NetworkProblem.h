#pragma once

#include <QAbstractSocket>
#include <QNetworkReply>
#include <QString>
#include <QStringView>

// What the user reads when a connection fails: one sentence per peer and situation, saying what happened
// and what to do. Qt's own words (errorString(), "Connection refused", an HTTP status in a refused
// upgrade) never reach the window; they go to the log.
class NetworkProblem {
public:
    enum class Peer {
        // The Orvanta server the account, points and sessions come from.
        server,
        // A translation engine's live connection.
        engine,
    };
    enum class Situation {
        // This computer has no usable network.
        offline,
        // The name does not resolve.
        notFound,
        // The peer refused the connection (nothing listening, or refused at the upgrade).
        refused,
        // No answer in time.
        timedOut,
        // The secure connection could not be set up (certificate, TLS handshake).
        secure,
        // The peer closed the connection before it was done.
        closed,
        // Anything else.
        failed,
    };

    static Situation situationOf(QNetworkReply::NetworkError error);
    static Situation situationOf(QAbstractSocket::SocketError error);
    static QStringView key(Peer peer, Situation situation);
    static QString message(Peer peer, Situation situation);
    // Logs the network's own text (as "network_problem").
    static void log(Peer peer, Situation situation, const QString& detail);
    // Logs the network's own text and returns the sentence for the window.
    static QString reported(Peer peer, Situation situation, const QString& detail);
};

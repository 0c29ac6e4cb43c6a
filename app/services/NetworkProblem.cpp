#include "services/NetworkProblem.h"

#include "support/Localization.h"
#include "support/Log.h"

using namespace Qt::StringLiterals;

NetworkProblem::Situation NetworkProblem::situationOf(QNetworkReply::NetworkError error) {
    switch (error) {
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
        return Situation::offline;
    case QNetworkReply::HostNotFoundError:
        return Situation::notFound;
    case QNetworkReply::ConnectionRefusedError:
        return Situation::refused;
    // Nothing cancels a call but the idle time-out.
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
        return Situation::timedOut;
    case QNetworkReply::SslHandshakeFailedError:
        return Situation::secure;
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::ContentReSendError:
        return Situation::closed;
    default:
        return Situation::failed;
    }
}

NetworkProblem::Situation NetworkProblem::situationOf(QAbstractSocket::SocketError error) {
    switch (error) {
    case QAbstractSocket::NetworkError:
        return Situation::offline;
    case QAbstractSocket::HostNotFoundError:
        return Situation::notFound;
    case QAbstractSocket::ConnectionRefusedError:
        return Situation::refused;
    case QAbstractSocket::SocketTimeoutError:
        return Situation::timedOut;
    case QAbstractSocket::SslHandshakeFailedError:
    case QAbstractSocket::SslInternalError:
    case QAbstractSocket::SslInvalidUserDataError:
        return Situation::secure;
    case QAbstractSocket::RemoteHostClosedError:
        return Situation::closed;
    default:
        return Situation::failed;
    }
}

QStringView NetworkProblem::key(Peer peer, Situation situation) {
    const bool server = peer == Peer::server;
    switch (situation) {
    case Situation::offline:
        return u"net_offline";
    case Situation::notFound:
        return server ? u"server_not_found" : u"engine_not_found";
    case Situation::refused:
        return server ? u"server_refused" : u"engine_refused";
    case Situation::timedOut:
        return server ? u"server_timeout" : u"engine_connect_timeout";
    case Situation::secure:
        return server ? u"server_tls" : u"engine_tls";
    case Situation::closed:
        return server ? u"server_closed" : u"engine_closed";
    case Situation::failed:
        break;
    }
    return server ? u"server_unreachable" : u"engine_unreachable";
}

QString NetworkProblem::message(Peer peer, Situation situation) {
    return L(key(peer, situation));
}

void NetworkProblem::log(Peer peer, Situation situation, const QString& detail) {
    Log::write(u"network_problem", {{u"peer"_s, peer == Peer::server ? u"server"_s : u"engine"_s},
                                    {u"message"_s, key(peer, situation).toString()},
                                    {u"detail"_s, detail}});
}

QString NetworkProblem::reported(Peer peer, Situation situation, const QString& detail) {
    log(peer, situation, detail);
    return message(peer, situation);
}

#include "services/NetworkProblem.h"

#include "support/Localization.h"
#include "support/TextCatalog.h"
#include "support/UILang.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using Peer = NetworkProblem::Peer;
using Situation = NetworkProblem::Situation;

struct ReplyCase {
    QNetworkReply::NetworkError error;
    const char16_t* key;
};

void PrintTo(const ReplyCase& entry, std::ostream* out) {
    *out << QString::fromUtf16(entry.key).toStdString() << "_" << int(entry.error);
}

class NetworkProblemReplies : public testing::TestWithParam<ReplyCase> {};

TEST_P(NetworkProblemReplies, EachBackendCallFailureHasItsSentence) {
    EXPECT_EQ(NetworkProblem::key(Peer::server, NetworkProblem::situationOf(GetParam().error)),
              QStringView(GetParam().key))
        << int(GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Errors, NetworkProblemReplies,
    testing::Values(ReplyCase{QNetworkReply::TemporaryNetworkFailureError, u"net_offline"},
                    ReplyCase{QNetworkReply::NetworkSessionFailedError, u"net_offline"},
                    ReplyCase{QNetworkReply::HostNotFoundError, u"server_not_found"},
                    ReplyCase{QNetworkReply::ConnectionRefusedError, u"server_refused"},
                    ReplyCase{QNetworkReply::TimeoutError, u"server_timeout"},
                    // The idle time-out is the only cancel.
                    ReplyCase{QNetworkReply::OperationCanceledError, u"server_timeout"},
                    ReplyCase{QNetworkReply::SslHandshakeFailedError, u"server_tls"},
                    ReplyCase{QNetworkReply::RemoteHostClosedError, u"server_closed"},
                    ReplyCase{QNetworkReply::ContentReSendError, u"server_closed"},
                    ReplyCase{QNetworkReply::ProxyConnectionRefusedError, u"server_unreachable"},
                    ReplyCase{QNetworkReply::UnknownNetworkError, u"server_unreachable"}));

struct SocketCase {
    QAbstractSocket::SocketError error;
    const char16_t* key;
};

void PrintTo(const SocketCase& entry, std::ostream* out) {
    *out << QString::fromUtf16(entry.key).toStdString() << "_" << int(entry.error);
}

class NetworkProblemSockets : public testing::TestWithParam<SocketCase> {};

TEST_P(NetworkProblemSockets, EachEngineConnectionFailureHasItsSentence) {
    EXPECT_EQ(NetworkProblem::key(Peer::engine, NetworkProblem::situationOf(GetParam().error)),
              QStringView(GetParam().key))
        << int(GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Errors, NetworkProblemSockets,
    testing::Values(SocketCase{QAbstractSocket::NetworkError, u"net_offline"},
                    SocketCase{QAbstractSocket::HostNotFoundError, u"engine_not_found"},
                    // Also an engine that answers the upgrade with 401: a refused key.
                    SocketCase{QAbstractSocket::ConnectionRefusedError, u"engine_refused"},
                    SocketCase{QAbstractSocket::SocketTimeoutError, u"engine_connect_timeout"},
                    SocketCase{QAbstractSocket::SslHandshakeFailedError, u"engine_tls"},
                    SocketCase{QAbstractSocket::SslInternalError, u"engine_tls"},
                    SocketCase{QAbstractSocket::RemoteHostClosedError, u"engine_closed"},
                    SocketCase{QAbstractSocket::ProxyConnectionRefusedError, u"engine_unreachable"},
                    SocketCase{QAbstractSocket::UnknownSocketError, u"engine_unreachable"}));

// Every sentence exists in every interface language, takes no argument, and never carries Qt's words.
TEST(NetworkProblem, NoNetworkTextReachesTheWindow) {
    const UILang before = UILang::current();
    const QString qtText = u"Connection refused"_s;
    for (const UILang lang : UILang::allCases()) {
        UILang::setCurrent(lang);
        for (const Peer peer : {Peer::server, Peer::engine}) {
            for (const Situation situation :
                 {Situation::offline, Situation::notFound, Situation::refused, Situation::timedOut,
                  Situation::secure, Situation::closed, Situation::failed}) {
                const QString key = NetworkProblem::key(peer, situation).toString();
                ASSERT_FALSE(TextCatalog::find(key, lang).isNull()) << key.toStdString();
                const QString shown = NetworkProblem::reported(peer, situation, qtText);
                EXPECT_EQ(shown, L(key));
                EXPECT_FALSE(shown.contains(qtText)) << shown.toStdString();
                EXPECT_FALSE(shown.contains(u"%@"_s) || shown.contains(u"%d"_s)) << shown.toStdString();
            }
        }
    }
    UILang::setCurrent(before);
}

} // namespace

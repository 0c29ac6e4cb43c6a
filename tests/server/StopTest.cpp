#include "DevServerProcess.h"
#include "FakeProvider.h"
#include "HttpClient.h"
#include "RawConnection.h"
#include "ServerProcess.h"
#include "SharedPostgres.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {
const QString kEmail = u"stop@example.org"_s;
// Its own account, so its code is not held back by the first one's cool-down.
const QString kMailed = u"mailed@example.org"_s;
constexpr int kTrials = 4;
constexpr int kClients = 16;
constexpr int kRequestsPerClient = 4;

QByteArray profileRequest(const QString& token, bool last) {
    return "POST /api/user_get_profile HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 2\r\nAuthorization: "
           "Bearer " +
           token.toLatin1() + "\r\n" + (last ? "Connection: close\r\n" : "") + "\r\n{}";
}

QString signIn(ServerProcess& server, const QString& email) {
    if (HttpClient::post(server.url(), u"/api/auth_send_code"_s, {{u"email"_s, email}}).status != 200)
        return {};
    return HttpClient::post(server.url(), u"/api/auth_login"_s,
                            {{u"email"_s, email}, {u"code"_s, server.codeFor(email)}})
        .body.value(u"access_token"_s)
        .toString();
}

// SIGTERM right after concurrent requests, with a code just queued for mailing and a request in flight:
// the server exits 0, the queued code reaches the log, the in-flight request is answered whole or not at
// all, and what was acknowledged (the sign-in) holds when the server starts again.
class StopTest : public ::testing::TestWithParam<bool> {};

TEST_P(StopTest, StopsInOrderAfterConcurrentRequests) {
    const bool postgres = GetParam();
    for (int trial = 0; trial < kTrials; ++trial) {
        SCOPED_TRACE(trial);
        QTemporaryDir folder;
        const QString database = postgres ? SharedPostgres::freshDatabase() : u"sqlite:server.sqlite"_s;
        ASSERT_FALSE(database.isEmpty()) << SharedPostgres::instance().error().toStdString();
        const QJsonObject config = ServerProcess::config(QUrl(u"http://127.0.0.1:9"_s), database);
        QString token;
        {
            ServerProcess server(folder.path(), config, ServerProcess::keys());
            ASSERT_TRUE(server.error().isEmpty()) << server.error().toStdString();
            for (const QString& email : {kEmail, kMailed}) {
                ASSERT_EQ(ServerProcess::run({u"--config"_s, folder.filePath(u"config.json"_s), u"account"_s,
                                              u"add"_s, email})
                              .exitCode,
                          0);
            }
            token = signIn(server, kEmail);
            ASSERT_FALSE(token.isEmpty());

            std::vector<std::unique_ptr<RawConnection>> clients;
            // One request per connection: a plain connection carries one.
            for (int client = 0; client < kClients * kRequestsPerClient; ++client) {
                clients.push_back(std::make_unique<RawConnection>(static_cast<quint16>(server.url().port())));
                ASSERT_TRUE(clients.back()->send(profileRequest(token, true)));
            }
            for (const std::unique_ptr<RawConnection>& client : clients)
                EXPECT_EQ(RawConnection::statuses(client->readUntilClosed()), QList<int>{200});

            ASSERT_EQ(
                HttpClient::post(server.url(), u"/api/auth_send_code"_s, {{u"email"_s, kMailed}}).status,
                200);
            RawConnection inFlight(static_cast<quint16>(server.url().port()));
            ASSERT_TRUE(inFlight.send(profileRequest(token, true)));
            EXPECT_EQ(server.stop(), 0) << server.log().toStdString();
            const QList<int> answered = RawConnection::statuses(inFlight.readUntilClosed());
            EXPECT_TRUE(answered.isEmpty() || answered == QList<int>{200} || answered == QList<int>{503})
                << answered.size();
            EXPECT_TRUE(server.log().contains(u"sign-in code for "_s + kMailed))
                << server.log().toStdString();
            EXPECT_TRUE(server.log().endsWith(u"stopped\n"_s));
            // Codes are in the single-user log by design; no key or token ever is.
            for (const QString& secret : {token, QString::fromLatin1(FakeProvider::kGeminiKey),
                                          QString::fromLatin1(FakeProvider::kQwenKey)})
                EXPECT_FALSE(server.log().contains(secret));
        }
        ServerProcess again(folder.path(), config, ServerProcess::keys());
        ASSERT_TRUE(again.error().isEmpty()) << again.error().toStdString();
        EXPECT_EQ(HttpClient::post(again.url(), u"/api/user_get_profile"_s, {}, token).status, 200);
        EXPECT_EQ(again.stop(), 0);
    }
}

// The development backend leaves through main too: exit 0, and what it acknowledged is in its state file.
TEST(DevServerStopTest, EndsInOrderWithItsStateKept) {
    QTemporaryDir folder;
    const QStringList arguments{u"--state"_s, folder.filePath(u"state.json"_s)};
    {
        DevServerProcess server(arguments);
        ASSERT_TRUE(server.error().isEmpty()) << server.error().toStdString();
        ASSERT_FALSE(server.signIn(kEmail, 1234).isEmpty());
        EXPECT_EQ(server.stop(), 0);
    }
    DevServerProcess again(arguments);
    ASSERT_TRUE(again.error().isEmpty()) << again.error().toStdString();
    EXPECT_EQ(again.balance(kEmail), 1234);
    EXPECT_EQ(again.stop(), 0);
}

INSTANTIATE_TEST_SUITE_P(Stores, StopTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& store) {
                             return store.param ? "PostgreSQL" : "SQLite";
                         });
} // namespace

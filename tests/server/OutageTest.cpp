#include "FakeProvider.h"
#include "HttpClient.h"
#include "PrivatePostgres.h"
#include "ServerProcess.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
const QString kEmail = u"ops@example.org"_s;
constexpr qint64 kStartBalance = 100'000;

struct Outage {
    const char* name;
    // Takes the database away; false when it could not.
    std::function<bool(PrivatePostgres&)> leave;
    // Whether the database stays away until started again.
    bool away;
};

// A charging client keeps sending receipts (each retried with its id until it is answered, as the
// application's outbox does) while PostgreSQL goes away in several ways and comes back.
TEST(OutageTest, ADatabaseOutageAnswers503AndTheServerServesAgainWhenItReturns) {
    PrivatePostgres postgres;
    ASSERT_TRUE(postgres.error().isEmpty()) << postgres.error().toStdString();
    const QString database = postgres.createDatabase(u"outage"_s);
    ASSERT_FALSE(database.isEmpty());
    FakeProvider provider;
    QTemporaryDir folder;
    ServerProcess server(folder.path(), ServerProcess::config(provider.url(), database),
                         ServerProcess::keys());
    ASSERT_TRUE(server.error().isEmpty()) << server.error().toStdString();
    ASSERT_EQ(ServerProcess::run({u"--config"_s, folder.filePath(u"config.json"_s), u"account"_s, u"add"_s,
                                  kEmail, u"--balance"_s, QString::number(kStartBalance)})
                  .exitCode,
              0);
    ASSERT_EQ(HttpClient::post(server.url(), u"/api/auth_send_code"_s, {{u"email"_s, kEmail}}).status, 200);
    const QString token = HttpClient::post(server.url(), u"/api/auth_login"_s,
                                           {{u"email"_s, kEmail}, {u"code"_s, server.codeFor(kEmail)}})
                              .body.value(u"access_token"_s)
                              .toString();
    ASSERT_FALSE(token.isEmpty());
    const QString lane = HttpClient::post(server.url(), u"/desktop-api/session/create"_s,
                                          {{u"engine"_s, u"gemini"_s},
                                           {u"source_lang"_s, u"en"_s},
                                           {u"target_lang"_s, u"de"_s},
                                           {u"direction"_s, u"inbound"_s}},
                                          token)
                             .body.value(u"lane_ref"_s)
                             .toString();
    ASSERT_FALSE(lane.isEmpty());

    int sent = 0;
    qint64 acknowledged = 0;
    // Sends one report until it is answered; the statuses seen on the way.
    auto report = [&](int attempts) {
        const QJsonObject body{{u"session_ref"_s, u"S"_s},
                               {u"seconds"_s, 3},
                               {u"report_id"_s, u"R-%1"_s.arg(sent)},
                               {u"lanes"_s, QJsonArray{QJsonObject{{u"lane_ref"_s, lane},
                                                                   {u"engine"_s, u"gemini"_s},
                                                                   {u"direction"_s, u"inbound"_s}}}}};
        QList<int> statuses;
        for (int attempt = 0; attempt < attempts; ++attempt) {
            const HttpClient::Answer answer =
                HttpClient::post(server.url(), u"/desktop-api/session/heartbeat/receipt"_s, body, token);
            statuses.append(answer.status);
            if (answer.status == 200) {
                acknowledged += answer.body.value(u"vp_charged"_s).toInteger();
                ++sent;
                break;
            }
            EXPECT_EQ(answer.error(), u"storage_unavailable"_s);
            // The outbox's own pause is 5 s; a shorter one measures the server's return closer.
            QThread::msleep(25);
        }
        return statuses;
    };
    auto profileStatus = [&] {
        return HttpClient::post(server.url(), u"/api/user_get_profile"_s, {}, token).status;
    };
    auto health = [&] { return HttpClient::send(server.url(), u"/healthz"_s, "GET", {}).status; };

    const Outage outages[] = {
        {"fast restart", [](PrivatePostgres& pg) { return pg.stop(u"fast"_s); }, true},
        {"immediate restart", [](PrivatePostgres& pg) { return pg.stop(u"immediate"_s); }, true},
        {"sessions terminated", [](PrivatePostgres& pg) { return pg.terminateSessions(u"outage"_s); }, false},
    };
    for (const Outage& outage : outages) {
        SCOPED_TRACE(outage.name);
        ASSERT_EQ(report(1), QList<int>{200});
        ASSERT_TRUE(outage.leave(postgres));
        if (outage.away) {
            // Away: refused as unavailable, never as a sign-out, and nothing half-charged.
            EXPECT_EQ(report(1), QList<int>{503});
            EXPECT_EQ(profileStatus(), 503);
            EXPECT_EQ(health(), 503);
            ASSERT_TRUE(postgres.start()) << postgres.error().toStdString();
        }
        QElapsedTimer back;
        back.start();
        const QList<int> statuses = report(400);
        EXPECT_EQ(statuses.last(), 200);
        EXPECT_FALSE(statuses.contains(401));
        EXPECT_LT(back.elapsed(), 10'000);
        EXPECT_EQ(profileStatus(), 200) << server.log().toStdString();
        EXPECT_EQ(health(), 200);
    }
    // Every acknowledged charge is in the balance once.
    EXPECT_EQ(HttpClient::post(server.url(), u"/api/user_get_profile"_s, {}, token)
                  .body.value(u"velk_points"_s)
                  .toInteger(),
              kStartBalance - acknowledged);
    EXPECT_EQ(acknowledged, 2 * sent);
    EXPECT_FALSE(server.log().contains(u"login_expired"_s));
}
} // namespace

#include "FakeProvider.h"
#include "HttpClient.h"
#include "ServerProcess.h"
#include "SharedPostgres.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
const QString kEmail = u"team@example.org"_s;

QJsonObject receipt(const QString& reportId, const QString& laneRef) {
    return {{u"session_ref"_s, u"S"_s},
            {u"seconds"_s, 15},
            {u"platform"_s, u"linux"_s},
            {u"report_id"_s, reportId},
            {u"lanes"_s,
             QJsonArray{QJsonObject{
                 {u"lane_ref"_s, laneRef}, {u"engine"_s, u"gemini"_s}, {u"direction"_s, u"inbound"_s}}}}};
}

// Two server processes on one PostgreSQL database, as behind a load balancer.
TEST(ReceiptsAcrossServersTest, EachReceiptIsChargedOnceWhicheverServerTakesIt) {
    const QString database = SharedPostgres::freshDatabase();
    ASSERT_FALSE(database.isEmpty()) << SharedPostgres::instance().error().toStdString();
    QTemporaryDir first;
    QTemporaryDir second;
    FakeProvider provider;
    const QJsonObject config = ServerProcess::config(provider.url(), database);
    // Both start at once on the empty database and race for the schema migrations.
    ServerProcess a(first.path(), config, ServerProcess::keys(), ServerProcess::Start::inBackground);
    ServerProcess b(second.path(), config, ServerProcess::keys(), ServerProcess::Start::inBackground);
    a.waitUntilListening();
    b.waitUntilListening();
    ASSERT_TRUE(a.error().isEmpty()) << a.error().toStdString();
    ASSERT_TRUE(b.error().isEmpty()) << b.error().toStdString();
    ASSERT_EQ(ServerProcess::run({u"--config"_s, first.filePath(u"config.json"_s), u"account"_s, u"add"_s,
                                  kEmail, u"--balance"_s, u"1000"_s})
                  .exitCode,
              0);

    // Signed in on one, known to the other.
    ASSERT_EQ(HttpClient::post(a.url(), u"/api/auth_send_code"_s, {{u"email"_s, kEmail}}).status, 200);
    const QString token = HttpClient::post(a.url(), u"/api/auth_login"_s,
                                           {{u"email"_s, kEmail}, {u"code"_s, a.codeFor(kEmail)}})
                              .body.value(u"access_token"_s)
                              .toString();
    ASSERT_FALSE(token.isEmpty());
    EXPECT_EQ(HttpClient::post(b.url(), u"/api/user_get_profile"_s, {}, token)
                  .body.value(u"velk_points"_s)
                  .toInteger(),
              1000);
    // The lane minted on one is charged on the other.
    const QString lane = HttpClient::post(a.url(), u"/desktop-api/session/create"_s,
                                          {{u"engine"_s, u"gemini"_s},
                                           {u"source_lang"_s, u"en"_s},
                                           {u"target_lang"_s, u"de"_s},
                                           {u"direction"_s, u"inbound"_s}},
                                          token)
                             .body.value(u"lane_ref"_s)
                             .toString();
    ASSERT_FALSE(lane.isEmpty());

    // 5 reports, each sent 8 times at once, alternately to both servers: 40 requests in flight together.
    constexpr int kReports = 5;
    constexpr int kCopies = 8;
    QNetworkAccessManager network;
    QList<QNetworkReply*> replies;
    for (int copy = 0; copy < kCopies; ++copy) {
        for (int report = 0; report < kReports; ++report) {
            QUrl url = (copy + report) % 2 == 0 ? a.url() : b.url();
            url.setPath(u"/desktop-api/session/heartbeat/receipt"_s);
            QNetworkRequest request(url);
            request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
            request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
            replies.append(network.post(
                request, QJsonDocument(receipt(u"R-%1"_s.arg(report), lane)).toJson(QJsonDocument::Compact)));
        }
    }
    ASSERT_TRUE(waitUntil([&] {
        return std::all_of(replies.begin(), replies.end(),
                           [](QNetworkReply* reply) { return reply->isFinished(); });
    }));
    for (QNetworkReply* reply : replies) {
        EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
        EXPECT_EQ(answer.value(u"vp_charged"_s).toInteger(), 10)
            << QJsonDocument(answer).toJson().toStdString();
        delete reply;
    }
    EXPECT_EQ(HttpClient::post(a.url(), u"/api/user_get_profile"_s, {}, token)
                  .body.value(u"velk_points"_s)
                  .toInteger(),
              1000 - 10 * kReports);

    // Both restart: accounts, tokens and balances stay.
    a.stop();
    b.stop();
    ServerProcess c(first.path(), config, ServerProcess::keys());
    ASSERT_TRUE(c.error().isEmpty()) << c.error().toStdString();
    EXPECT_EQ(HttpClient::post(c.url(), u"/api/user_get_profile"_s, {}, token)
                  .body.value(u"velk_points"_s)
                  .toInteger(),
              1000 - 10 * kReports);
}
} // namespace

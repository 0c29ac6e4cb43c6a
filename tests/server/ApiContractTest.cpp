#include "FakeProvider.h"
#include "HttpClient.h"
#include "RawConnection.h"
#include "ServerProcess.h"
#include "backend/AccountStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
const QString kEmail = u"ana@example.org"_s;

class ApiContractTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        start();
    }

    void start(const std::function<void(QJsonObject&)>& change = {}) {
        QJsonObject config = ServerProcess::config(provider.url());
        if (change)
            change(config);
        server = std::make_unique<ServerProcess>(folder.path(), config, ServerProcess::keys());
        ASSERT_TRUE(server->error().isEmpty()) << server->error().toStdString();
    }

    ServerProcess::Run admin(const QStringList& words) {
        return ServerProcess::run(QStringList{u"--config"_s, folder.filePath(u"config.json"_s)} + words);
    }

    HttpClient::Answer call(const QString& path, const QJsonObject& body = {}, const QString& bearer = {}) {
        return HttpClient::post(server->url(), path, body, bearer);
    }

    // Signs `email` in through the code printed in the server's log.
    QString signIn(const QString& email) {
        EXPECT_EQ(call(u"/api/auth_send_code"_s, {{u"email"_s, email}, {u"lang"_s, u"en"_s}}).status, 200);
        const HttpClient::Answer login =
            call(u"/api/auth_login"_s, {{u"email"_s, email}, {u"code"_s, server->codeFor(email)}});
        EXPECT_EQ(login.status, 200);
        return login.body.value(u"access_token"_s).toString();
    }

    static QJsonObject session(const QString& engine = u"gemini"_s) {
        return {{u"engine"_s, engine},
                {u"source_lang"_s, u"en"_s},
                {u"target_lang"_s, engine == u"qwen" ? u"zh"_s : u"de"_s},
                {u"direction"_s, u"inbound"_s}};
    }

    // A lane minted for the token's account: its reference is what heartbeats are priced by.
    QString mint(const QString& token, const QString& engine = u"gemini"_s) {
        const HttpClient::Answer minted = call(u"/desktop-api/session/create"_s, session(engine), token);
        EXPECT_EQ(minted.status, 200) << minted.raw.toStdString();
        return minted.body.value(u"lane_ref"_s).toString();
    }

    static QJsonObject beat(const QString& reportId, qint64 seconds, const QString& laneRef,
                            const QString& engine = u"gemini"_s) {
        QJsonObject body{{u"session_ref"_s, u"S1"_s},
                         {u"seconds"_s, seconds},
                         {u"platform"_s, u"linux"_s},
                         {u"lanes"_s, QJsonArray{QJsonObject{{u"lane_ref"_s, laneRef},
                                                             {u"engine"_s, engine},
                                                             {u"direction"_s, u"inbound"_s}}}}};
        if (!reportId.isEmpty())
            body.insert(u"report_id"_s, reportId);
        return body;
    }

    FakeProvider provider;
    QTemporaryDir folder;
    std::unique_ptr<ServerProcess> server;
};

struct Refusal {
    const char* name;
    QString path;
    QJsonObject body;
    bool withToken;
    int status;
    QString error;
};

TEST_F(ApiContractTest, CallsAnswerWithTheErrorsTheApplicationKnows) {
    ASSERT_EQ(admin({u"account"_s, u"add"_s, kEmail, u"--balance"_s, u"100"_s}).exitCode, 0);
    const QString token = signIn(kEmail);
    ASSERT_FALSE(token.isEmpty());
    const QJsonObject session = ApiContractTest::session();
    const QString lane = mint(token);
    auto with = [](QJsonObject body, const QString& key, const QJsonValue& value) {
        body.insert(key, value);
        return body;
    };
    const Refusal refusals[] = {
        {"malformed address",
         u"/api/auth_send_code"_s,
         {{u"email"_s, u"not-an-address"_s}},
         false,
         400,
         u"email_invalid"_s},
        {"code resent at once",
         u"/api/auth_send_code"_s,
         {{u"email"_s, kEmail}},
         false,
         429,
         u"too_many_requests"_s},
        {"login without a code",
         u"/api/auth_login"_s,
         {{u"email"_s, u"bo@example.org"_s}, {u"code"_s, u"1"_s}},
         false,
         400,
         u"email_code_invalid"_s},
        {"profile without token", u"/api/user_get_profile"_s, {}, false, 401, u"login_expired"_s},
        {"logout without token", u"/api/auth_logout"_s, {}, false, 401, u"login_expired"_s},
        {"mint without token", u"/desktop-api/session/create"_s, session, false, 401, u"login_expired"_s},
        {"unknown engine", u"/desktop-api/session/create"_s, with(session, u"engine"_s, u"whisper"_s), true,
         400, u"engine_unsupported"_s},
        {"language off the lane", u"/desktop-api/session/create"_s, with(session, u"target_lang"_s, u"zh"_s),
         true, 400, u"unsupported_language"_s},
        {"same language both ways", u"/desktop-api/session/create"_s,
         with(session, u"target_lang"_s, u"en"_s), true, 400, u"unsupported_language"_s},
        {"bad direction", u"/desktop-api/session/create"_s, with(session, u"direction"_s, u"sideways"_s),
         true, 400, u"direction_invalid"_s},
        {"heartbeat without token", u"/desktop-api/session/heartbeat"_s, beat({}, 15, lane), false, 401,
         u"login_expired"_s},
        {"heartbeat without session", u"/desktop-api/session/heartbeat"_s,
         with(beat({}, 15, lane), u"session_ref"_s, u""_s), true, 400, u"session_ref_required"_s},
        {"negative seconds", u"/desktop-api/session/heartbeat"_s, beat({}, -1, lane), true, 400,
         u"seconds_invalid"_s},
        {"receipt without id", u"/desktop-api/session/heartbeat/receipt"_s, beat({}, 15, lane), true, 400,
         u"report_id_required"_s},
        {"lanes not a list", u"/desktop-api/session/heartbeat"_s, with(beat({}, 15, lane), u"lanes"_s, 3),
         true, 400, u"lanes_invalid"_s},
        {"NUL in an address",
         u"/api/auth_send_code"_s,
         {{u"email"_s, u"ana@example.org\u0000x"_s}},
         false,
         400,
         u"invalid_text"_s},
        {"NUL in a report id", u"/desktop-api/session/heartbeat/receipt"_s,
         with(beat({}, 15, lane), u"report_id"_s, u"R\u0000"_s), true, 400, u"invalid_text"_s},
        {"unknown path", u"/api/user_delete"_s, {}, true, 404, u"not_found"_s},
    };
    for (const Refusal& refusal : refusals) {
        const HttpClient::Answer answer =
            call(refusal.path, refusal.body, refusal.withToken ? token : QString());
        EXPECT_EQ(answer.status, refusal.status) << refusal.name;
        EXPECT_EQ(answer.error(), refusal.error) << refusal.name;
    }
    EXPECT_EQ(HttpClient::send(server->url(), u"/desktop-api/config"_s, "GET", {}).status, 405);
    const HttpClient::Answer broken =
        HttpClient::send(server->url(), u"/api/auth_login"_s, "POST", "{not json");
    EXPECT_EQ(broken.status, 400);
    EXPECT_EQ(broken.error(), u"invalid_json"_s);
    // Bytes that are not UTF-8 are no JSON text.
    EXPECT_EQ(HttpClient::send(server->url(), u"/api/auth_send_code"_s, "POST", "{\"email\":\"a\xff@b.org\"}")
                  .status,
              400);
    // Nothing was charged by the refusals.
    EXPECT_EQ(call(u"/api/user_get_profile"_s, {}, token).body.value(u"velk_points"_s).toInteger(), 100);
}

TEST_F(ApiContractTest, SignInProfileCatalogueChargingAndSignOut) {
    ASSERT_EQ(admin({u"account"_s, u"add"_s, kEmail, u"--balance"_s, u"100"_s}).exitCode, 0);
    const QString token = signIn(kEmail);
    ASSERT_FALSE(token.isEmpty());

    const HttpClient::Answer profile = call(u"/api/user_get_profile"_s, {}, token);
    EXPECT_EQ(profile.status, 200);
    EXPECT_EQ(profile.body.value(u"velk_points"_s).toInteger(), 100);
    EXPECT_EQ(profile.body.value(u"email"_s).toString(), kEmail);
    EXPECT_GT(profile.body.value(u"user_id"_s).toInteger(), 0);

    const QJsonObject config = call(u"/desktop-api/config"_s).body;
    EXPECT_EQ(config.value(u"unit_seconds"_s).toInteger(), 3);
    EXPECT_EQ(config.value(u"min_velk_points"_s).toInteger(), 60);
    EXPECT_TRUE(config.value(u"heartbeat_receipts"_s).toBool());
    const QJsonObject gemini = config.value(u"lanes"_s).toObject().value(u"gemini"_s).toObject();
    EXPECT_EQ(gemini.value(u"tenths_per_unit"_s).toInteger(), 20);
    EXPECT_EQ(gemini.value(u"normal_tenths_per_unit"_s).toInteger(), 50);
    EXPECT_TRUE(gemini.value(u"is_promo"_s).toBool());
    EXPECT_EQ(gemini.value(u"languages"_s).toArray(), (QJsonArray{u"en"_s, u"de"_s, u"ja"_s}));

    // 15 s at 20 tenths per 3 s unit: 10 VP. A repeated receipt charges nothing more.
    const QString geminiLane = mint(token);
    const QString qwen = mint(token, u"qwen"_s);
    const HttpClient::Answer first =
        call(u"/desktop-api/session/heartbeat/receipt"_s, beat(u"R-1"_s, 15, geminiLane), token);
    EXPECT_EQ(first.status, 200);
    EXPECT_EQ(first.body.value(u"vp_charged"_s).toInteger(), 10);
    EXPECT_EQ(first.body.value(u"velk_points"_s).toInteger(), 90);
    const HttpClient::Answer again =
        call(u"/desktop-api/session/heartbeat/receipt"_s, beat(u"R-1"_s, 15, geminiLane), token);
    EXPECT_EQ(again.status, 200);
    EXPECT_EQ(again.body.value(u"vp_charged"_s).toInteger(), 10);
    EXPECT_EQ(again.body.value(u"velk_points"_s).toInteger(), 90);
    // 4 s of qwen at 10 tenths: 4/3 VP, one charged now and the rest carried into the next beat.
    EXPECT_EQ(call(u"/desktop-api/session/heartbeat"_s, beat({}, 4, qwen, u"qwen"_s), token)
                  .body.value(u"vp_charged"_s)
                  .toInteger(),
              1);
    EXPECT_EQ(call(u"/desktop-api/session/heartbeat"_s, beat({}, 2, qwen, u"qwen"_s), token)
                  .body.value(u"vp_charged"_s)
                  .toInteger(),
              1);
    // 150 s of gemini would cost 100 VP of the 88 left: refused, and nothing charged.
    const HttpClient::Answer broke =
        call(u"/desktop-api/session/heartbeat/receipt"_s, beat(u"R-2"_s, 150, geminiLane), token);
    EXPECT_EQ(broke.status, 402);
    EXPECT_EQ(broke.error(), u"points_not_enough"_s);
    EXPECT_EQ(call(u"/api/user_get_profile"_s, {}, token).body.value(u"velk_points"_s).toInteger(), 88);

    EXPECT_EQ(call(u"/api/auth_logout"_s, {}, token).status, 200);
    EXPECT_EQ(call(u"/api/user_get_profile"_s, {}, token).status, 401);
}

TEST_F(ApiContractTest, CodesAreCheckedAndSignUpIsClosedUnlessOpened) {
    // An unknown address is answered like any other, but gets no code.
    EXPECT_EQ(call(u"/api/auth_send_code"_s, {{u"email"_s, u"stranger@example.org"_s}}).status, 200);
    EXPECT_TRUE(waitUntil([&] { return server->log().contains(u"no account for stranger@example.org"_s); }));
    EXPECT_FALSE(server->log().contains(u"sign-in code for stranger@example.org"_s));

    ASSERT_EQ(admin({u"account"_s, u"add"_s, kEmail}).exitCode, 0);
    EXPECT_EQ(call(u"/api/auth_send_code"_s, {{u"email"_s, u"ANA@example.org"_s}}).status, 200);
    const QString code = server->codeFor(kEmail);
    ASSERT_EQ(code.size(), AccountStore::kCodeDigits);
    const QString wrong = code == u"000000000000" ? u"111111111111"_s : u"000000000000"_s;
    const QString expected[] = {u"email_code_invalid"_s, u"email_code_invalid"_s,
                                u"email_code_attempts_exceeded"_s};
    for (const QString& error : expected)
        EXPECT_EQ(call(u"/api/auth_login"_s, {{u"email"_s, kEmail}, {u"code"_s, wrong}}).error(), error);
    // After three wrong tries even the right code is refused until a new one is sent.
    EXPECT_EQ(call(u"/api/auth_login"_s, {{u"email"_s, kEmail}, {u"code"_s, code}}).error(),
              u"email_code_attempts_exceeded"_s);
}

// A code signs in only from the client that asked for it: the peer, or behind the trusted proxy the address
// it forwards, an IPv6 one counted by its /64.
TEST_F(ApiContractTest, ACodeSignsInOnlyFromTheClientThatAskedForIt) {
    start([](QJsonObject& config) { config.insert(u"trusted_proxies"_s, QJsonArray{u"127.0.0.2"_s}); });
    struct From {
        QString peer;
        QByteArray forwarded;
    };
    auto post = [&](const From& from, const QString& path, const QJsonObject& body) {
        RawConnection connection(static_cast<quint16>(server->url().port()), from.peer);
        const QByteArray json = QJsonDocument(body).toJson(QJsonDocument::Compact);
        connection.send(
            "POST " + path.toLatin1() + " HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n" +
            (from.forwarded.isEmpty() ? QByteArray() : "X-Forwarded-For: " + from.forwarded + "\r\n") +
            "Content-Length: " + QByteArray::number(json.size()) + "\r\nConnection: close\r\n\r\n" + json);
        const QByteArray answer = connection.readUntilClosed();
        return QJsonDocument::fromJson(answer.mid(answer.indexOf("\r\n\r\n") + 4)).object();
    };
    const struct {
        From asker;
        From other;
        bool otherSignsIn;
    } cases[] = {
        {{u"127.0.0.5"_s, {}}, {u"127.0.0.6"_s, {}}, false},
        {{u"127.0.0.5"_s, {}}, {u"127.0.0.2"_s, "127.0.0.5"}, true},
        {{u"127.0.0.2"_s, "2001:db8:1:2::5"}, {u"127.0.0.2"_s, "2001:db8:1:2:ffff::6"}, true},
        {{u"127.0.0.2"_s, "2001:db8:1:2::5"}, {u"127.0.0.2"_s, "2001:db8:1:3::5"}, false},
        {{u"127.0.0.2"_s, "203.0.113.7"}, {u"127.0.0.2"_s, {}}, false},
        // Forwarded by someone else than the trusted proxy: the peer counts.
        {{u"127.0.0.7"_s, "203.0.113.8"}, {u"127.0.0.2"_s, "203.0.113.8"}, false},
    };
    int row = 0;
    for (const auto& entry : cases) {
        const QString email = u"r%1@example.org"_s.arg(row++);
        ASSERT_EQ(admin({u"account"_s, u"add"_s, email}).exitCode, 0);
        ASSERT_FALSE(post(entry.asker, u"/api/auth_send_code"_s, {{u"email"_s, email}}).contains(u"error"_s));
        const QString code = server->codeFor(email);
        const QJsonObject other =
            post(entry.other, u"/api/auth_login"_s, {{u"email"_s, email}, {u"code"_s, code}});
        EXPECT_EQ(other.contains(u"access_token"_s), entry.otherSignsIn) << email.toStdString();
        if (!entry.otherSignsIn) {
            EXPECT_EQ(other.value(u"error"_s).toString(), u"email_code_invalid"_s);
            EXPECT_TRUE(post(entry.asker, u"/api/auth_login"_s, {{u"email"_s, email}, {u"code"_s, code}})
                            .contains(u"access_token"_s))
                << email.toStdString();
        }
    }
}

TEST_F(ApiContractTest, ARestartKeepsAccountsTokensAndBalances) {
    ASSERT_EQ(admin({u"account"_s, u"add"_s, kEmail, u"--balance"_s, u"70"_s}).exitCode, 0);
    const QString token = signIn(kEmail);
    const QString lane = mint(token);
    EXPECT_EQ(call(u"/desktop-api/session/heartbeat/receipt"_s, beat(u"R-9"_s, 30, lane), token).status, 200);
    EXPECT_EQ(server->stop(), 0);

    start();
    EXPECT_EQ(call(u"/api/user_get_profile"_s, {}, token).body.value(u"velk_points"_s).toInteger(), 50);
    // The receipt charged before the restart is still charged once.
    const HttpClient::Answer again =
        call(u"/desktop-api/session/heartbeat/receipt"_s, beat(u"R-9"_s, 30, lane), token);
    EXPECT_EQ(again.body.value(u"vp_charged"_s).toInteger(), 20);
    EXPECT_EQ(again.body.value(u"velk_points"_s).toInteger(), 50);
    const ServerProcess::Run show = admin({u"account"_s, u"show"_s, kEmail});
    EXPECT_TRUE(show.output.contains(u"balance=50"_s)) << show.output.toStdString();
    // The operator signs the account out everywhere, then disables it.
    EXPECT_EQ(admin({u"token"_s, u"revoke"_s, kEmail}).exitCode, 0);
    EXPECT_EQ(call(u"/api/user_get_profile"_s, {}, token).status, 401);
    const QString bo = u"bo@example.org"_s;
    ASSERT_EQ(admin({u"account"_s, u"add"_s, bo}).exitCode, 0);
    const QString other = signIn(bo);
    EXPECT_EQ(admin({u"account"_s, u"disable"_s, bo}).exitCode, 0);
    EXPECT_EQ(call(u"/api/user_get_profile"_s, {}, other).status, 401);
    EXPECT_TRUE(admin({u"account"_s, u"show"_s, bo}).output.contains(u"disabled"_s));
}
struct ChargeCase {
    const char* name;
    // Builds the heartbeat's lanes from the account's own lane and another account's.
    std::function<QJsonArray(const QString& own, const QString& foreign)> lanes;
    int status;
    QString error;
    qint64 charged;
};

TEST_F(ApiContractTest, HeartbeatsArePricedByTheLaneTheServerMinted) {
    start([](QJsonObject& config) {
        QJsonObject catalogue = config.value(u"catalogue"_s).toObject();
        catalogue.insert(u"mints_per_hour"_s, 3);
        config.insert(u"catalogue"_s, catalogue);
    });
    ASSERT_EQ(admin({u"account"_s, u"add"_s, kEmail, u"--balance"_s, u"1000"_s}).exitCode, 0);
    ASSERT_EQ(admin({u"account"_s, u"add"_s, u"bo@example.org"_s, u"--balance"_s, u"1000"_s}).exitCode, 0);
    const QString token = signIn(kEmail);
    const QString own = mint(token);
    const QString foreign = mint(signIn(u"bo@example.org"_s), u"qwen"_s);
    auto lane = [](const QString& ref, const QString& engine) {
        return QJsonObject{{u"lane_ref"_s, ref}, {u"engine"_s, engine}, {u"direction"_s, u"inbound"_s}};
    };
    // 300 s of the minted gemini lane cost 200 VP whatever engine the report names.
    const ChargeCase cases[] = {
        {"minted lane named as the cheaper engine",
         [&](const QString& mine, const QString&) { return QJsonArray{lane(mine, u"qwen"_s)}; },
         200,
         {},
         200},
        {"no lane reference",
         [&](const QString&, const QString&) { return QJsonArray{lane({}, u"gemini"_s)}; }, 400,
         u"lane_ref_required"_s, 0},
        {"another account's lane",
         [&](const QString&, const QString& theirs) { return QJsonArray{lane(theirs, u"qwen"_s)}; }, 400,
         u"lane_unknown"_s, 0},
        {"a made-up lane",
         [&](const QString&, const QString&) { return QJsonArray{lane(u"lane_made_up"_s, u"gemini"_s)}; },
         400, u"lane_unknown"_s, 0},
        {"own and foreign lane together",
         [&](const QString& mine, const QString& theirs) {
             return QJsonArray{lane(mine, u"gemini"_s), lane(theirs, u"qwen"_s)};
         },
         400, u"lane_unknown"_s, 0},
        {"no lanes", [](const QString&, const QString&) { return QJsonArray{}; }, 400, u"lanes_invalid"_s, 0},
    };
    qint64 balance = 1000;
    for (const ChargeCase& charge : cases) {
        QJsonObject body = beat({}, 300, {});
        body.insert(u"lanes"_s, charge.lanes(own, foreign));
        const HttpClient::Answer answer = call(u"/desktop-api/session/heartbeat"_s, body, token);
        EXPECT_EQ(answer.status, charge.status) << charge.name;
        EXPECT_EQ(answer.error(), charge.error) << charge.name;
        balance -= charge.charged;
        EXPECT_EQ(call(u"/api/user_get_profile"_s, {}, token).body.value(u"velk_points"_s).toInteger(),
                  balance)
            << charge.name;
    }

    // A balance not above the minimum (60) mints nothing, nor one that the lanes' holds (a minute of each,
    // 40 VP of gemini) would exceed; minting is limited per account (3 an hour here).
    ASSERT_EQ(admin({u"account"_s, u"set"_s, kEmail, u"--balance"_s, u"60"_s}).exitCode, 0);
    EXPECT_EQ(call(u"/desktop-api/session/create"_s, session(), token).error(), u"points_not_enough"_s);
    ASSERT_EQ(admin({u"account"_s, u"set"_s, kEmail, u"--balance"_s, u"61"_s}).exitCode, 0);
    EXPECT_EQ(call(u"/desktop-api/session/create"_s, session(), token).status, 200);
    EXPECT_EQ(call(u"/desktop-api/session/create"_s, session(), token).error(), u"points_not_enough"_s);
    ASSERT_EQ(admin({u"account"_s, u"set"_s, kEmail, u"--balance"_s, u"1000"_s}).exitCode, 0);
    EXPECT_EQ(call(u"/desktop-api/session/create"_s, session(), token).status, 200);
    const HttpClient::Answer limited = call(u"/desktop-api/session/create"_s, session(), token);
    EXPECT_EQ(limited.status, 429);
    EXPECT_EQ(limited.error(), u"too_many_requests"_s);
}

TEST_F(ApiContractTest, LookAlikeAddressesAreMailedAsTheySignInAndLoggedEscaped) {
    ASSERT_EQ(admin({u"account"_s, u"add"_s, u"kim@example.org"_s}).exitCode, 0);
    // A Kelvin sign for the K: the code goes to the one address it signs in.
    const QString lookAlike = u"\u212Aim@example.org"_s;
    ASSERT_EQ(call(u"/api/auth_send_code"_s, {{u"email"_s, lookAlike}}).status, 200);
    const QString code = server->codeFor(u"kim@example.org"_s);
    ASSERT_FALSE(code.isEmpty());
    EXPECT_FALSE(server->log().contains(lookAlike));
    EXPECT_EQ(call(u"/api/auth_login"_s, {{u"email"_s, lookAlike}, {u"code"_s, code}}).status, 200);
    // A line break in an address cannot forge a log line.
    EXPECT_EQ(call(u"/api/auth_send_code"_s, {{u"email"_s, u"x@example.org\u0085y@example.org"_s}}).status,
              400);
    ASSERT_EQ(call(u"/api/auth_send_code"_s, {{u"email"_s, u"eve@example.org\u001b[2J"_s}}).status, 400);
    EXPECT_FALSE(server->log().contains(u"\u001b"_s));
}
} // namespace

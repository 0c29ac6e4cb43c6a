#include "services/Api.h"

#include "Await.h"
#include "DevServerProcess.h"
#include "QtPrinting.h"
#include "RawHttpServer.h"
#include "support/Localization.h"
#include "support/Log.h"
#include "support/Paths.h"
#include "support/UILang.h"

#include <QCoroTask>
#include <QFile>
#include <QJsonDocument>
#include <QUrlQuery>

#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

template <typename Call> std::optional<ApiError> errorOf(Call call) {
    try {
        call();
    } catch (const ApiError& error) {
        return error;
    }
    return std::nullopt;
}

QString logText() {
    Log::flush();
    QFile file(Paths::logFile());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

class ApiTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.isRunning());
        UILang::setCurrent(UILang::en);
        api.setBackendUrl(server.url());
    }

    // A signed-in account's token, obtained through the control interface.
    QString tokenFor(const QString& email) {
        return server.control(u"account"_s, {{u"email"_s, email}, {u"issue_token"_s, true}})
            .value(u"access_token"_s)
            .toString();
    }

    DevServerProcess server{{u"--session-lifetime"_s, u"600"_s}};
    Api api;
};

TEST_F(ApiTest, SignInProfileConfigSessionsHeartbeatsAndSignOut) {
    Log::start();
    const QString email = u"ana@example.org"_s;
    await(api.sendCode(email));
    const QString token = await(api.login(email, server.codeFor(email)));
    ASSERT_FALSE(token.isEmpty());

    const Api::Profile profile = await(api.profile(token));
    EXPECT_GT(profile.userID, 0);
    EXPECT_EQ(profile.velkPoints, 1000);
    EXPECT_EQ(profile.email, email);

    api.setSupportsHeartbeatReceipts(false);
    const VoiceConfig config = await(api.config());
    EXPECT_TRUE(api.supportsHeartbeatReceipts());
    EXPECT_EQ(config.unitSeconds, 3);
    EXPECT_EQ(config.lanes.value(u"gemini"_s).tenthsPerUnit, 20);

    QStringList secrets{token};
    QString geminiLane;
    for (const QString& engine : {u"gemini"_s, u"qwen"_s}) {
        const QDateTime before = QDateTime::currentDateTimeUtc();
        const MintedSession minted = await(api.createSession(token, engine, u"en"_s, u"ja"_s, u"inbound"_s));
        EXPECT_EQ(minted.engine, engine);
        EXPECT_EQ(minted.wsUrl.scheme(), u"ws"_s);
        EXPECT_EQ(minted.wsUrl.path(), u"/engine/"_s + engine);
        EXPECT_EQ(QUrlQuery(minted.wsUrl).queryItemValue(u"access_token"_s),
                  engine == u"gemini" ? minted.accessToken : QString());
        EXPECT_FALSE(minted.accessToken.isEmpty());
        EXPECT_FALSE(minted.laneRef.isEmpty());
        EXPECT_TRUE(minted.setupPayload.contains(engine == u"gemini" ? u"setup"_s : u"type"_s));
        EXPECT_EQ(minted.inputSampleRate, 16000);
        EXPECT_EQ(minted.outputSampleRate, 24000);
        EXPECT_GE(minted.expiresAt, before.addSecs(599));
        EXPECT_LE(minted.expiresAt, QDateTime::currentDateTimeUtc().addSecs(601));
        secrets << minted.accessToken;
        if (engine == u"gemini")
            geminiLane = minted.laneRef;
    }

    // 30 s on a lane of 20 tenths per 3 s cost 20 VP, charged once however often the receipt is sent.
    const QList<Api::LaneUsage> lanes{{geminiLane, u"gemini"_s, u"inbound"_s}};
    for (int attempt = 0; attempt < 2; ++attempt) {
        const Api::Heartbeat beat = await(api.heartbeat(token, u"run-1"_s, 30, lanes, u"REPORT-1"_s));
        EXPECT_EQ(beat.vpCharged, 20);
        EXPECT_EQ(beat.velkPoints, 980);
    }

    const QJsonArray received = server.takeReceived();
    const QJsonObject sendCodeBody = received.first()[u"body"_s].toObject();
    EXPECT_EQ(sendCodeBody[u"lang"_s].toString(), u"en"_s);
    for (const QJsonValue& request : received) {
        const QString path = request[u"path"_s].toString();
        const bool needsToken =
            !path.endsWith(u"auth_send_code") && !path.endsWith(u"auth_login") && !path.endsWith(u"/config");
        EXPECT_EQ(request[u"authorization"_s].toString(), needsToken ? u"Bearer "_s + token : QString())
            << path;
        if (path.endsWith(u"heartbeat/receipt")) {
            const QJsonObject body = request[u"body"_s].toObject();
            EXPECT_EQ(body[u"platform"_s].toString(), u"linux"_s);
            EXPECT_EQ(body[u"report_id"_s].toString(), u"REPORT-1"_s);
            EXPECT_EQ(body[u"lanes"_s].toArray().first()[u"lane_ref"_s].toString(), geminiLane);
        }
    }

    await(api.logout(token));
    const auto expired = errorOf([&] { await(api.profile(token)); });
    ASSERT_TRUE(expired);
    EXPECT_EQ(expired->code(), u"login_expired"_s);

    const QString log = logText();
    EXPECT_EQ(log.count(u"\"session_minted\""_s), 2);
    EXPECT_TRUE(log.contains(u"\"logged_in\""_s));
    EXPECT_TRUE(log.contains(u"\"code_sent\""_s));
    EXPECT_FALSE(log.contains(u"ws://"_s));
    for (const QString& secret : secrets)
        EXPECT_FALSE(log.contains(secret)) << "a credential reached the log";
}

struct FailureCase {
    const char* name;
    QJsonObject fault;
    ApiError::Kind kind;
    QString code;
    // English message, checked when not empty.
    QString message;
};

void PrintTo(const FailureCase& entry, std::ostream* out) {
    *out << entry.name;
}

class ApiFailureTest : public ApiTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ApiFailureTest, MapsTheAnswerToAnError) {
    const FailureCase& entry = GetParam();
    api.setTimeoutCap(std::chrono::milliseconds(300));
    QJsonObject fault = entry.fault;
    fault.insert(u"path"_s, u"config"_s);
    server.fault(fault);
    const auto error = errorOf([&] { await(api.config()); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), entry.kind);
    if (entry.kind == ApiError::Kind::server) {
        EXPECT_EQ(error->code(), entry.code);
    } else {
        EXPECT_FALSE(error->code());
    }
    if (!entry.message.isEmpty()) {
        EXPECT_EQ(error->errorDescription(), entry.message);
    }
}

const QString kTransport = QString();

INSTANTIATE_TEST_SUITE_P(
    Answers, ApiFailureTest,
    ::testing::Values(
        FailureCase{"Forbidden",
                    {{u"status"_s, 403}, {u"json"_s, QJsonObject{{u"error"_s, u"points_not_enough"_s}}}},
                    ApiError::Kind::server,
                    u"login_expired"_s,
                    u"Your sign-in expired. Please sign in again"_s},
        FailureCase{"Unauthorized", {{u"status"_s, 401}}, ApiError::Kind::server, u"login_expired"_s, {}},
        FailureCase{"PlainTextFirstWord",
                    {{u"status"_s, 500}, {u"body"_s, u"  upstream timeout\n"_s}},
                    ApiError::Kind::server,
                    u"upstream"_s,
                    {}},
        FailureCase{"EmptyBody",
                    {{u"status"_s, 502}},
                    ApiError::Kind::server,
                    u"http_502"_s,
                    u"Something went wrong (http_502). Try again shortly"_s},
        FailureCase{"EmptyErrorMember",
                    {{u"status"_s, 400}, {u"json"_s, QJsonObject{{u"error"_s, u""_s}}}},
                    ApiError::Kind::server,
                    u"http_400"_s,
                    {}},
        FailureCase{"NumericErrorMember",
                    {{u"status"_s, 400}, {u"json"_s, QJsonObject{{u"error"_s, 5}}}},
                    ApiError::Kind::server,
                    u"{\"error\":5}"_s,
                    {}},
        FailureCase{"CreatedIsNoSuccess", {{u"status"_s, 201}}, ApiError::Kind::server, u"http_201"_s, {}},
        FailureCase{"OwnMessage",
                    {{u"status"_s, 400}, {u"json"_s, QJsonObject{{u"error"_s, u"email_invalid"_s}}}},
                    ApiError::Kind::server,
                    u"email_invalid"_s,
                    u"That email address doesn’t look right"_s},
        FailureCase{"UnknownCode",
                    {{u"status"_s, 400}, {u"json"_s, QJsonObject{{u"error"_s, u"foo"_s}}}},
                    ApiError::Kind::server,
                    u"foo"_s,
                    u"Something went wrong (foo). Try again shortly"_s},
        FailureCase{"ConnectionReset",
                    {{u"reset"_s, true}, {u"times"_s, 3}},
                    ApiError::Kind::transport,
                    kTransport,
                    u"Your Orvanta server closed the connection before answering. Try again in a moment."_s},
        FailureCase{
            "NoAnswerInTime",
            {{u"delay_ms"_s, 3000}},
            ApiError::Kind::transport,
            kTransport,
            u"Your Orvanta server didn’t answer in time. Check the internet connection, then try again."_s}),
    [](const auto& info) { return std::string(info.param.name); });

// The user reads a sentence for the situation; Qt's words stay in the error (and the log), never in it.
TEST_F(ApiTest, TransportErrorsAreSaidWithoutQtsWords) {
    server.fault({{u"path"_s, u"config"_s}, {u"reset"_s, true}, {u"times"_s, 3}});
    const auto reset = errorOf([&] { await(api.config()); });
    // Nothing listens on the discard port of the loopback address.
    api.setBackendUrl(QUrl(u"http://127.0.0.1:9"_s));
    const auto refused = errorOf([&] { await(api.config()); });
    for (const auto& [error, situation] : {std::pair{reset, NetworkProblem::Situation::closed},
                                           {refused, NetworkProblem::Situation::refused}}) {
        ASSERT_TRUE(error);
        EXPECT_EQ(error->situation(), situation) << error->text().toStdString();
        EXPECT_FALSE(error->text().isEmpty());
        EXPECT_EQ(error->errorDescription(),
                  NetworkProblem::message(NetworkProblem::Peer::server, situation));
        EXPECT_FALSE(error->errorDescription().contains(error->text()));
    }
}

struct BrokenReplyCase {
    const char* name;
    RawHttpServer::Reply reply;
};

void PrintTo(const BrokenReplyCase& entry, std::ostream* out) {
    *out << entry.name;
}

class ApiBrokenReplyTest : public ::testing::TestWithParam<BrokenReplyCase> {
protected:
    Api api;
};

// An answer that does not arrive whole is never a success read with defaults (a balance of 0), and the
// request is never sent a second time (a heartbeat charged twice).
TEST_P(ApiBrokenReplyTest, IsATransportErrorAfterOneRequest) {
    RawHttpServer server(GetParam().reply);
    api.setBackendUrl(server.url());
    api.setTimeoutCap(std::chrono::milliseconds(300));
    const auto error = errorOf([&] {
        await(api.heartbeat(u"token"_s, u"run"_s, 30, {{u"lane"_s, u"qwen"_s, u"inbound"_s}}, u"REPORT-1"_s));
    });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), ApiError::Kind::transport) << error->text().toStdString();
    EXPECT_FALSE(error->text().isEmpty());
    EXPECT_EQ(server.requestsSeen(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, ApiBrokenReplyTest,
    ::testing::Values(BrokenReplyCase{"CutShort", RawHttpServer::Reply::cutShort},
                      BrokenReplyCase{"StalledMidBody", RawHttpServer::Reply::stall},
                      BrokenReplyCase{"ResetAfterHeaders", RawHttpServer::Reply::resetAfterHeaders},
                      BrokenReplyCase{"GarbageAfterHeaders", RawHttpServer::Reply::garbageAfterHeaders},
                      BrokenReplyCase{"ClosedAfterTheRequest", RawHttpServer::Reply::closeAfterRequest}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ApiErrorText, GeneralMessagesAreNeverACodesOwn) {
    UILang::setCurrent(UILang::en);
    for (const QString& code : {u"server"_s, u"network"_s}) {
        EXPECT_EQ(ApiError::server(code).errorDescription(),
                  u"Something went wrong (%1). Try again shortly"_s.arg(code));
    }
}

// Every code the backend answers that a user can meet reads as a sentence of its own in every language,
// without the code in it.
TEST(ApiErrorText, EveryCodeAUserCanMeetHasItsOwnSentence) {
    for (const UILang lang : UILang::allCases()) {
        UILang::setCurrent(lang);
        for (const QString& code :
             {u"engine_unavailable"_s, u"storage_unavailable"_s, u"server_error"_s, u"account_disabled"_s,
              u"engine_unsupported"_s, u"lane_unknown"_s, u"not_found"_s, u"points_not_enough"_s,
              u"too_many_requests"_s, u"unsupported_language"_s, u"login_expired"_s, u"email_invalid"_s,
              u"email_code_invalid"_s, u"email_code_expired"_s, u"email_code_attempts_exceeded"_s}) {
            SCOPED_TRACE(lang.rawValue().toStdString() + " " + code.toStdString());
            const QString text = ApiError::server(code).errorDescription();
            EXPECT_FALSE(text.contains(code));
            EXPECT_NE(text, Localization::format(Localization::text(u"err_server", lang), {code}));
        }
    }
    UILang::setCurrent(UILang::en);
}

// Answers with status 200 whose content each call must read with its defaults or refuse.
TEST_F(ApiTest, ReadsSuccessAnswersWithDefaults) {
    const QString token = tokenFor(u"bo@example.org"_s);
    auto answer = [&](const QString& path, const QJsonObject& json) {
        server.fault({{u"path"_s, path}, {u"status"_s, 200}, {u"json"_s, json}});
    };

    struct ProfileCase {
        QJsonObject json;
        qint64 userID;
        qint64 velkPoints;
        std::optional<QString> email;
    };
    const ProfileCase profiles[] = {
        {{{u"login_email_is_virtual"_s, true}, {u"email"_s, u"a@x.io"_s}}, 0, 0, std::nullopt},
        {{{u"login_email_is_virtual"_s, false}, {u"email"_s, u"a@x.io"_s}, {u"bound_email"_s, u"b@x.io"_s}},
         0,
         0,
         u"a@x.io"_s},
        {{{u"login_email_is_virtual"_s, 1}, {u"bound_email"_s, u"b@x.io"_s}, {u"user_id"_s, 7.0}},
         7,
         0,
         u"b@x.io"_s},
        {{{u"velk_points"_s, 12.5}, {u"user_id"_s, u"9"_s}}, 0, 0, std::nullopt},
    };
    for (const ProfileCase& entry : profiles) {
        answer(u"user_get_profile"_s, entry.json);
        const Api::Profile profile = await(api.profile(token));
        EXPECT_EQ(profile.userID, entry.userID);
        EXPECT_EQ(profile.velkPoints, entry.velkPoints);
        EXPECT_EQ(profile.email, entry.email) << QJsonDocument(entry.json).toJson().toStdString();
    }

    const QJsonObject complete{{u"ws_url"_s, u"wss://engine.example/live"_s},
                               {u"access_token"_s, u"engine-secret"_s},
                               {u"setup_payload"_s, QJsonObject{{u"setup"_s, QJsonObject{}}}}};
    for (const QString& broken : {u"ws_url"_s, u"access_token"_s, u"setup_payload"_s}) {
        QJsonObject json = complete;
        json.remove(broken);
        answer(u"session/create"_s, json);
        const auto error =
            errorOf([&] { await(api.createSession(token, u"gemini"_s, u"en"_s, u"ja"_s, u"inbound"_s)); });
        ASSERT_TRUE(error) << broken;
        EXPECT_EQ(error->code(), u"server_error"_s);
    }
    QJsonObject badUrl = complete;
    badUrl.insert(u"ws_url"_s, u"not a url"_s);
    answer(u"session/create"_s, badUrl);
    EXPECT_EQ(errorOf([&] {
                  await(api.createSession(token, u"gemini"_s, u"en"_s, u"ja"_s, u"inbound"_s));
              })->code(),
              u"server_error"_s);

    QJsonObject defaults = complete;
    defaults.insert(u"output_audio"_s, QJsonObject{});
    defaults.insert(u"expires_at"_s, 90500);
    answer(u"session/create"_s, defaults);
    const MintedSession minted = await(api.createSession(token, u"qwen"_s, u"en"_s, u"ja"_s, u"outbound"_s));
    EXPECT_EQ(minted.inputSampleRate, 16000);
    EXPECT_EQ(minted.outputSampleRate, 24000);
    EXPECT_EQ(minted.expiresAt.toMSecsSinceEpoch(), 90500);
    EXPECT_EQ(minted.engine, u"qwen"_s);
    EXPECT_EQ(minted.model, QString());
    EXPECT_EQ(minted.laneRef, QString());

    Log::start();
    const qsizetype signIns = logText().count(u"\"logged_in\""_s);
    answer(u"auth_login"_s, {{u"access_token"_s, u""_s}});
    EXPECT_EQ(errorOf([&] { await(api.login(u"bo@example.org"_s, u"1"_s)); })->code(), u"server_error"_s);
    EXPECT_EQ(logText().count(u"\"logged_in\""_s), signIns);

    answer(u"session/heartbeat"_s, {{u"velk_points"_s, 5}});
    const Api::Heartbeat beat = await(api.heartbeat(token, u"s"_s, 3, {}, std::nullopt));
    EXPECT_EQ(beat.vpCharged, 0);
    EXPECT_EQ(beat.velkPoints, 5);

    api.setSupportsHeartbeatReceipts(true);
    for (const QJsonObject& fault :
         {QJsonObject{{u"status"_s, 200}, {u"json"_s, QJsonObject{}}},
          QJsonObject{{u"status"_s, 200}, {u"body"_s, u"[1, 2]"_s}}, QJsonObject{{u"status"_s, 200}}}) {
        QJsonObject armed = fault;
        armed.insert(u"path"_s, u"config"_s);
        server.fault(armed);
        EXPECT_EQ(await(api.config()), VoiceConfig::fallback());
        EXPECT_FALSE(api.supportsHeartbeatReceipts());
    }
}

TEST_F(ApiTest, DesktopApiFollowsTheEnvironmentOverride) {
    DevServerProcess desktop;
    ASSERT_TRUE(desktop.isRunning());
    const QString token = tokenFor(u"cy@example.org"_s);
    qputenv("ORVANTA_DESKTOP_API", (desktop.url().toString() + u"/desktop-api"_s).toUtf8());
    api.setBackendUrl(server.url());
    qunsetenv("ORVANTA_DESKTOP_API");

    await(api.config());
    EXPECT_TRUE(errorOf([&] { await(api.heartbeat(token, u"s"_s, 3, {}, std::nullopt)); }));
    await(api.profile(token));
    await(api.logout(QString()));

    QStringList desktopPaths;
    for (const QJsonValue& request : desktop.takeReceived())
        desktopPaths << request[u"path"_s].toString();
    EXPECT_EQ(desktopPaths, (QStringList{u"/desktop-api/config"_s, u"/desktop-api/session/heartbeat"_s}));
    const QJsonArray app = server.takeReceived();
    ASSERT_EQ(app.size(), 2);
    EXPECT_EQ(app[0][u"path"_s].toString(), u"/api/user_get_profile"_s);
    EXPECT_EQ(app[1][u"path"_s].toString(), u"/api/auth_logout"_s);
    // An empty token sends no Authorization header.
    EXPECT_EQ(app[1][u"authorization"_s].toString(), QString());
}

TEST_F(ApiTest, RefusesPlainHttpToAnotherHost) {
    struct UrlCase {
        QString url;
        bool permitted;
    };
    const UrlCase cases[] = {
        {u"https://api.example.com"_s, true},
        {u"http://127.0.0.1:8787"_s, true},
        {u"http://127.8.0.1"_s, true},
        {u"http://[::1]:80"_s, true},
        {u"http://localhost:1"_s, true},
        {u"wss://engine.example/x"_s, true},
        {u"http://api.example.com"_s, false},
        {u"http://10.0.0.2:8787"_s, false},
        {u"ws://engine.example/x"_s, false},
        {u"ftp://127.0.0.1"_s, false},
        {u"http://localhost.evil.example"_s, false},
    };
    for (const UrlCase& entry : cases)
        EXPECT_EQ(Api::isPermittedUrl(QUrl(entry.url)), entry.permitted) << entry.url;

    api.setBackendUrl(QUrl(u"http://api.example.com"_s));
    const auto error = errorOf([&] { await(api.sendCode(u"dee@example.org"_s)); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), u"insecure_url"_s);
    EXPECT_EQ(error->errorDescription(), L(u"err_insecure_url"));
    EXPECT_NE(error->errorDescription(), u"err_insecure_url"_s);
}

} // namespace

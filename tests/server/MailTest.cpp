#include "HttpClient.h"
#include "ServerProcess.h"
#include "SmtpSink.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
const QString kEmail = u"ana@example.org"_s;

class MailTest : public ::testing::Test {
protected:
    void SetUp() override {
        QJsonObject config = ServerProcess::config(QUrl(u"http://127.0.0.1:9"_s));
        config[u"sign_in"_s] =
            QJsonObject{{u"codes"_s, u"smtp"_s},
                        {u"smtp"_s, QJsonObject{{u"url"_s, u"smtp://127.0.0.1:%1"_s.arg(sink.port())},
                                                {u"starttls"_s, false},
                                                {u"username"_s, u"relay-user"_s},
                                                {u"password_env"_s, u"TEST_SMTP_PASSWORD"_s},
                                                {u"from"_s, u"Orvanta <orvanta@example.org>"_s}}}};
        QProcessEnvironment environment = ServerProcess::keys();
        environment.insert(u"TEST_SMTP_PASSWORD"_s, u"relay-secret"_s);
        server = std::make_unique<ServerProcess>(folder.path(), config, environment);
        ASSERT_TRUE(server->error().isEmpty()) << server->error().toStdString();
        ASSERT_EQ(ServerProcess::run(
                      {u"--config"_s, folder.filePath(u"config.json"_s), u"account"_s, u"add"_s, kEmail})
                      .exitCode,
                  0);
    }

    SmtpSink sink;
    QTemporaryDir folder;
    std::unique_ptr<ServerProcess> server;
};

TEST_F(MailTest, TheCodeIsMailedThroughTheRelayAndSignsIn) {
    ASSERT_EQ(HttpClient::post(server->url(), u"/api/auth_send_code"_s,
                               {{u"email"_s, kEmail}, {u"lang"_s, u"de"_s}})
                  .status,
              200)
        << server->log().toStdString();
    // Mailed after the answer, off the request's way.
    ASSERT_TRUE(waitUntil([&] { return sink.mails().size() == 1; }));
    const SmtpSink::Mail& mail = sink.mails().first();
    EXPECT_EQ(mail.login, u"relay-user"_s + QChar(0) + u"relay-secret"_s);
    EXPECT_EQ(mail.from, u"<orvanta@example.org>"_s);
    EXPECT_EQ(mail.to, QStringList{u"<ana@example.org>"_s});
    EXPECT_TRUE(mail.data.contains("From: Orvanta <orvanta@example.org>\r\n"));
    EXPECT_TRUE(mail.data.contains("To: <ana@example.org>\r\n"));
    const QRegularExpressionMatch code =
        QRegularExpression(u"sign-in code is (\\d{12})\\."_s).match(QString::fromUtf8(mail.data));
    ASSERT_TRUE(code.hasMatch()) << mail.data.toStdString();
    // Mailed, not logged.
    EXPECT_FALSE(server->log().contains(code.captured(1)));
    EXPECT_FALSE(server->log().contains(u"relay-secret"_s));
    const HttpClient::Answer login = HttpClient::post(server->url(), u"/api/auth_login"_s,
                                                      {{u"email"_s, kEmail}, {u"code"_s, code.captured(1)}});
    EXPECT_EQ(login.status, 200);
    EXPECT_FALSE(login.body.value(u"access_token"_s).toString().isEmpty());
}

// The answer cannot tell who has an account: a refused mail is the operator's to see, in the log.
TEST_F(MailTest, ARefusedMailIsLoggedAndAnsweredAsAnyOther) {
    sink.setRefuseRecipients(true);
    const HttpClient::Answer answer =
        HttpClient::post(server->url(), u"/api/auth_send_code"_s, {{u"email"_s, kEmail}});
    EXPECT_EQ(answer.status, 200);
    EXPECT_TRUE(waitUntil(
        [&] { return server->log().contains(u"cannot mail the sign-in code to ana@example.org"_s); }));
}

// With a relay that takes half a second, a code request for an account answers as fast as one for an address
// without one (it used to wait for the relay).
TEST_F(MailTest, KnownAndUnknownAddressesAnswerInTheSameTime) {
    sink.setGreetingDelayMs(500);
    auto medianMs = [&](const QString& prefix) {
        QList<qint64> times;
        for (int i = 0; i < 5; ++i) {
            QElapsedTimer timer;
            timer.start();
            EXPECT_EQ(HttpClient::post(server->url(), u"/api/auth_send_code"_s,
                                       {{u"email"_s, u"%1%2@example.org"_s.arg(prefix).arg(i)}})
                          .status,
                      200);
            times.append(timer.elapsed());
        }
        std::sort(times.begin(), times.end());
        return times.at(2);
    };
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(ServerProcess::run({u"--config"_s, folder.filePath(u"config.json"_s), u"account"_s,
                                      u"add"_s, u"known%1@example.org"_s.arg(i)})
                      .exitCode,
                  0);
    const qint64 known = medianMs(u"known"_s);
    const qint64 unknown = medianMs(u"unknown"_s);
    EXPECT_LT(std::abs(known - unknown), 100) << "known " << known << " ms, unknown " << unknown << " ms";
    EXPECT_TRUE(waitUntil([&] { return sink.mails().size() == 5; }));
}
} // namespace

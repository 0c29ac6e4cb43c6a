#include "HttpClient.h"
#include "ServerProcess.h"
#include "SmtpSink.h"

#include <QRegularExpression>
#include <QTemporaryDir>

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
    ASSERT_EQ(sink.mails().size(), 1);
    const SmtpSink::Mail& mail = sink.mails().first();
    EXPECT_EQ(mail.login, u"relay-user"_s + QChar(0) + u"relay-secret"_s);
    EXPECT_EQ(mail.from, u"<orvanta@example.org>"_s);
    EXPECT_EQ(mail.to, QStringList{u"<ana@example.org>"_s});
    EXPECT_TRUE(mail.data.contains("From: Orvanta <orvanta@example.org>\r\n"));
    EXPECT_TRUE(mail.data.contains("To: <ana@example.org>\r\n"));
    const QRegularExpressionMatch code =
        QRegularExpression(u"sign-in code is (\\d{6})\\."_s).match(QString::fromUtf8(mail.data));
    ASSERT_TRUE(code.hasMatch()) << mail.data.toStdString();
    // Mailed, not logged.
    EXPECT_FALSE(server->log().contains(code.captured(1)));
    EXPECT_FALSE(server->log().contains(u"relay-secret"_s));
    const HttpClient::Answer login = HttpClient::post(server->url(), u"/api/auth_login"_s,
                                                      {{u"email"_s, kEmail}, {u"code"_s, code.captured(1)}});
    EXPECT_EQ(login.status, 200);
    EXPECT_FALSE(login.body.value(u"access_token"_s).toString().isEmpty());
}

TEST_F(MailTest, ARefusedMailIsAFailureNotASuccess) {
    sink.setRefuseRecipients(true);
    const HttpClient::Answer answer =
        HttpClient::post(server->url(), u"/api/auth_send_code"_s, {{u"email"_s, kEmail}});
    EXPECT_EQ(answer.status, 502);
    EXPECT_EQ(answer.error(), u"mail_failed"_s);
    EXPECT_TRUE(waitUntil(
        [&] { return server->log().contains(u"cannot mail the sign-in code to ana@example.org"_s); }));
}
} // namespace

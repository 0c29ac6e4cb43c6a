#include "ServerProcess.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
// The server speaks HTTPS itself when given a certificate, and then may listen beyond loopback.
TEST(TlsTest, ServesTheApiOverHttpsWithTheConfiguredCertificate) {
    QTemporaryDir folder;
    const QString certificate = folder.filePath(u"cert.pem"_s);
    const QString key = folder.filePath(u"key.pem"_s);
    ASSERT_EQ(QProcess::execute(u"openssl"_s,
                                {u"req"_s, u"-x509"_s, u"-newkey"_s, u"rsa:2048"_s, u"-nodes"_s, u"-keyout"_s,
                                 key, u"-out"_s, certificate, u"-days"_s, u"1"_s, u"-subj"_s,
                                 u"/CN=127.0.0.1"_s, u"-addext"_s, u"subjectAltName=IP:127.0.0.1"_s}),
              0);
    QJsonObject config = ServerProcess::config(QUrl(u"http://127.0.0.1:9"_s));
    config.insert(u"tls"_s, QJsonObject{{u"certificate"_s, u"cert.pem"_s}, {u"private_key"_s, u"key.pem"_s}});
    ServerProcess server(folder.path(), config, ServerProcess::keys());
    ASSERT_TRUE(server.error().isEmpty()) << server.error().toStdString();
    EXPECT_EQ(server.url().scheme(), u"https"_s);

    QUrl url = server.url();
    url.setPath(u"/desktop-api/config"_s);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
    // Trusted as its own authority, so the certificate is checked, not waved through.
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setCaCertificates(QSslCertificate::fromPath(certificate));
    request.setSslConfiguration(tls);
    QNetworkAccessManager network;
    QNetworkReply* reply = network.post(request, QByteArray("{}"));
    ASSERT_TRUE(waitUntil([&] { return reply->isFinished(); }));
    EXPECT_EQ(reply->error(), QNetworkReply::NoError) << reply->errorString().toStdString();
    EXPECT_TRUE(QJsonDocument::fromJson(reply->readAll()).object().value(u"heartbeat_receipts"_s).toBool());
    delete reply;
}
} // namespace

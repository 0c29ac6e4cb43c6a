#include "RawConnection.h"
#include "ServerProcess.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {
// The server speaks HTTPS itself when given a certificate, and then may listen beyond loopback.
class TlsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = new QTemporaryDir;
        certificate = folder->filePath(u"cert.pem"_s);
        const QString key = folder->filePath(u"key.pem"_s);
        ASSERT_EQ(QProcess::execute(u"openssl"_s, {u"req"_s, u"-x509"_s, u"-newkey"_s, u"rsa:2048"_s,
                                                   u"-nodes"_s, u"-keyout"_s, key, u"-out"_s, certificate,
                                                   u"-days"_s, u"1"_s, u"-subj"_s, u"/CN=127.0.0.1"_s,
                                                   u"-addext"_s, u"subjectAltName=IP:127.0.0.1"_s}),
                  0);
        QJsonObject config = ServerProcess::config(QUrl(u"http://127.0.0.1:9"_s));
        config.insert(u"tls"_s,
                      QJsonObject{{u"certificate"_s, u"cert.pem"_s}, {u"private_key"_s, u"key.pem"_s}});
        // Long enough that no connection of a test is closed for idling while the test runs.
        config.insert(u"listen"_s, QJsonObject{{u"timeout_seconds"_s, 60}});
        server = new ServerProcess(folder->path(), config, ServerProcess::keys());
        ASSERT_TRUE(server->error().isEmpty()) << server->error().toStdString();
    }
    static void TearDownTestSuite() {
        delete server;
        delete folder;
    }

    // POSTs to /desktop-api/config over HTTPS, trusting the server's certificate as its own authority (so
    // it is checked, not waved through); the reply's error, or empty.
    static QString fetchConfig(bool* receipts) {
        QUrl url = server->url();
        url.setPath(u"/desktop-api/config"_s);
        QNetworkRequest request(url);
        request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setCaCertificates(QSslCertificate::fromPath(certificate));
        request.setSslConfiguration(tls);
        QNetworkAccessManager network;
        std::unique_ptr<QNetworkReply> reply(network.post(request, QByteArray("{}")));
        if (!waitUntil([&] { return reply->isFinished(); }))
            return u"no answer"_s;
        *receipts =
            QJsonDocument::fromJson(reply->readAll()).object().value(u"heartbeat_receipts"_s).toBool();
        return reply->error() == QNetworkReply::NoError ? QString() : reply->errorString();
    }

    static inline QTemporaryDir* folder = nullptr;
    static inline ServerProcess* server = nullptr;
    static inline QString certificate;
};

TEST_F(TlsTest, ServesTheApiOverHttpsWithTheConfiguredCertificate) {
    EXPECT_EQ(server->url().scheme(), u"https"_s);
    bool receipts = false;
    EXPECT_EQ(fetchConfig(&receipts), QString());
    EXPECT_TRUE(receipts);
}

// Only TLS 1.2 and 1.3 with ephemeral key exchange and an AEAD cipher: a recorded session stays secret even
// if the key leaks later, and no CBC padding oracle is offered.
struct Offer {
    const char* name;
    QStringList options;
    bool accepted;
};

class TlsOfferTest : public TlsTest, public ::testing::WithParamInterface<Offer> {};

TEST_P(TlsOfferTest, HandshakeIsAcceptedOnlyForStrongSettings) {
    QProcess client;
    client.start(u"openssl"_s,
                 QStringList{u"s_client"_s, u"-connect"_s, u"127.0.0.1:%1"_s.arg(server->url().port())} +
                     GetParam().options);
    client.closeWriteChannel();
    ASSERT_TRUE(client.waitForFinished(30000));
    const QString output =
        QString::fromLatin1(client.readAllStandardOutput() + client.readAllStandardError());
    // s_client prints the negotiated cipher, or "(NONE)" when the server turned its hello down.
    const bool refused = output.contains(u"Cipher is (NONE)"_s);
    const bool negotiated = output.contains(u"Cipher is "_s) && !refused;
    EXPECT_TRUE(refused || negotiated) << output.toStdString();
    EXPECT_EQ(negotiated, GetParam().accepted) << output.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Offers, TlsOfferTest,
    ::testing::Values(
        Offer{"Tls11", {u"-tls1_1"_s, u"-cipher"_s, u"DEFAULT:@SECLEVEL=0"_s}, false},
        Offer{"Tls12RsaKeyExchange", {u"-tls1_2"_s, u"-cipher"_s, u"AES128-GCM-SHA256"_s}, false},
        Offer{"Tls12Cbc",
              {u"-tls1_2"_s, u"-cipher"_s, u"ECDHE-RSA-AES128-SHA:ECDHE-RSA-AES256-SHA384"_s},
              false},
        Offer{"Tls12EcdheAesGcm", {u"-tls1_2"_s, u"-cipher"_s, u"ECDHE-RSA-AES128-GCM-SHA256"_s}, true},
        Offer{"Tls12EcdheChaCha20", {u"-tls1_2"_s, u"-cipher"_s, u"ECDHE-RSA-CHACHA20-POLY1305"_s}, true},
        Offer{"Tls13", {u"-tls1_3"_s}, true}),
    [](const ::testing::TestParamInfo<Offer>& info) { return std::string(info.param.name); });

// Clients that connect and never finish their handshake (or never start it) hold only their own connection:
// another client is served while they wait.
TEST_F(TlsTest, SilentHandshakesDoNotStallOtherClients) {
    const auto port = static_cast<quint16>(server->url().port());
    std::vector<std::unique_ptr<RawConnection>> silent;
    for (int i = 0; i < 20; ++i) {
        silent.push_back(std::make_unique<RawConnection>(port));
        // Half of them start a ClientHello (a record header promising 512 bytes) and stop.
        if (i % 2 == 1)
            silent.back()->send(QByteArray::fromHex("1603010200"));
    }
    bool receipts = false;
    EXPECT_EQ(fetchConfig(&receipts), QString());
    EXPECT_TRUE(receipts);
    for (const std::unique_ptr<RawConnection>& connection : silent)
        EXPECT_FALSE(connection->closedByServer());
}
} // namespace

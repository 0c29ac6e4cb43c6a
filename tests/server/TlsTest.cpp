#include "RawConnection.h"
#include "ServerProcess.h"
#include "TestCertificate.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {
// A server configuration serving TLS with TestCertificate's files.
QJsonObject tlsConfig(int timeoutSeconds) {
    QJsonObject config = ServerProcess::config(QUrl(u"http://127.0.0.1:9"_s));
    config.insert(u"tls"_s, TestCertificate::config());
    config.insert(u"listen"_s, QJsonObject{{u"timeout_seconds"_s, timeoutSeconds}});
    return config;
}

// The server speaks HTTPS itself when given a certificate, and then may listen beyond loopback.
class TlsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = new QTemporaryDir;
        certificate = folder->filePath(u"cert.pem"_s);
        ASSERT_TRUE(TestCertificate::make(folder->path()));
        // Long enough that no connection of a test is closed for idling while the test runs.
        server = new ServerProcess(folder->path(), tlsConfig(60), ServerProcess::keys());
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

const QByteArray kConfigRequest =
    "POST /desktop-api/config HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\nConnection: close\r\n\r\n{}";

// Plain HTTP on the TLS port gets no answer in the clear, only the end of the connection.
TEST_F(TlsTest, PlainHttpOnTheTlsPortIsRefused) {
    RawConnection plain(static_cast<quint16>(server->url().port()));
    plain.send(kConfigRequest);
    const QByteArray answer = plain.readUntilClosed();
    EXPECT_TRUE(plain.closedByServer());
    EXPECT_FALSE(answer.contains("HTTP/1.")) << answer.toStdString();
}

// A request answered over TLS keeps its connection for that one request, as on plain HTTP.
TEST_F(TlsTest, OneRequestPerConnection) {
    RawConnection connection(static_cast<quint16>(server->url().port()), {}, RawConnection::Security::tls);
    ASSERT_TRUE(connection.isConnected());
    QByteArray twice = kConfigRequest;
    twice.replace("Connection: close\r\n", "");
    connection.send(twice + twice);
    EXPECT_EQ(RawConnection::statuses(connection.readUntilClosed()), QList<int>{200});
    EXPECT_TRUE(connection.closedByServer());
}

// The handshake and the head are due within the timeout however they dribble: a client that never finishes
// its handshake, and one that finishes it but sends its head a byte at a time, are both closed.
TEST(TlsDeadlineTest, SlowHandshakesAndHeadsAreClosed) {
    QTemporaryDir folder;
    ASSERT_TRUE(TestCertificate::make(folder.path()));
    ServerProcess server(folder.path(), tlsConfig(2), ServerProcess::keys());
    ASSERT_TRUE(server.error().isEmpty()) << server.error().toStdString();
    const auto port = static_cast<quint16>(server.url().port());
    RawConnection hello(port);
    hello.send(QByteArray::fromHex("1603010200"));
    RawConnection head(port, {}, RawConnection::Security::tls);
    ASSERT_TRUE(head.isConnected());
    qsizetype dribbled = 0;
    EXPECT_TRUE(waitUntil([&] {
        if (dribbled < kConfigRequest.size() && head.send(kConfigRequest.mid(dribbled, 1)))
            ++dribbled;
        QThread::msleep(100);
        return head.closedByServer() && hello.closedByServer();
    }));
    EXPECT_LT(dribbled, kConfigRequest.size());
    RawConnection served(port, {}, RawConnection::Security::tls);
    served.send(kConfigRequest);
    EXPECT_EQ(RawConnection::statuses(served.readUntilClosed()), QList<int>{200});
}

// SIGTERM with relayed connections open (a body still arriving, a request answered meanwhile): the server
// exits 0 and closes them; the one in flight is answered whole (served, or refused as the server stops) or
// not at all.
TEST(TlsStopTest, StopsWithRelayedConnectionsOpen) {
    QTemporaryDir folder;
    ASSERT_TRUE(TestCertificate::make(folder.path()));
    ServerProcess server(folder.path(), tlsConfig(30), ServerProcess::keys());
    ASSERT_TRUE(server.error().isEmpty()) << server.error().toStdString();
    const auto port = static_cast<quint16>(server.url().port());
    std::vector<std::unique_ptr<RawConnection>> open;
    for (int i = 0; i < 16; ++i) {
        open.push_back(std::make_unique<RawConnection>(port, QString(), RawConnection::Security::tls));
        ASSERT_TRUE(open.back()->isConnected());
        QByteArray partial = kConfigRequest;
        partial.replace("Content-Length: 2", "Content-Length: 9");
        ASSERT_TRUE(open.back()->send(partial));
    }
    RawConnection inFlight(port, {}, RawConnection::Security::tls);
    ASSERT_TRUE(inFlight.send(kConfigRequest));
    EXPECT_EQ(server.stop(), 0) << server.log().toStdString();
    const QList<int> answered = RawConnection::statuses(inFlight.readUntilClosed());
    EXPECT_TRUE(answered.isEmpty() || answered == QList<int>{200} || answered == QList<int>{503})
        << answered.size();
    EXPECT_TRUE(server.log().endsWith(u"stopped\n"_s)) << server.log().toStdString();
    for (const std::unique_ptr<RawConnection>& connection : open) {
        connection->readUntilClosed();
        EXPECT_TRUE(connection->closedByServer());
    }
}
} // namespace

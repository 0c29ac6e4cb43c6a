#include "DevServerProcess.h"
#include "RawConnection.h"
#include "ServerProcess.h"
#include "TestCertificate.h"
#include "backend/AccountStore.h"
#include "server/http/RequestHead.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>
#include <memory>
#include <tuple>
#include <vector>

using namespace Qt::StringLiterals;

namespace {
QByteArray post(const QByteArray& path, const QByteArray& body = "{}", const QByteArray& extra = {}) {
    return "POST " + path +
           " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n" +
           extra + "\r\n" + body;
}

QByteArray chunkedBody(qsizetype total) {
    const QByteArray chunk = "4000\r\n" + QByteArray(0x4000, 'a') + "\r\n";
    QByteArray body;
    for (qsizetype sent = 0; sent < total; sent += 0x4000)
        body += chunk;
    return body + "0\r\n\r\n";
}

QJsonObject configWith(const QJsonObject& listen) {
    QJsonObject config = ServerProcess::config(QUrl(u"http://127.0.0.1:9"_s));
    config.insert(u"listen"_s, listen);
    return config;
}

struct Hostile {
    const char* name;
    QByteArray request;
    bool byteByByte;
    QList<int> statuses;
    // A line the answer must hold.
    QByteArray line = {};
    // Sent first, on a connection of its own, and answered.
    QByteArray before = {};
};

// The server over TLS too: the raw bytes go through the TLS layer unchanged.
enum class Program { server, devserver, tlsServer };

// Both programs answer through one front, over plain HTTP and TLS alike: every case gets the same answer from
// each, ending with the program closing the connection (a refusal, "Connection: close" or HTTP/1.0), long
// before the 30 s timeout would; the server's memory stays bounded throughout.
class HttpFrontTest : public ::testing::TestWithParam<std::tuple<Program, Hostile>> {
protected:
    static void SetUpTestSuite() {
        folder = new QTemporaryDir;
        server = new ServerProcess(folder->path(), configWith({{u"timeout_seconds"_s, 30}}),
                                   ServerProcess::keys());
        ASSERT_TRUE(server->error().isEmpty()) << server->error().toStdString();
        startKiB = server->residentKiB();
        devServer = new DevServerProcess;
        ASSERT_TRUE(devServer->isRunning()) << devServer->error().toStdString();
        tlsFolder = new QTemporaryDir;
        ASSERT_TRUE(TestCertificate::make(tlsFolder->path()));
        QJsonObject config = configWith({{u"timeout_seconds"_s, 30}});
        config.insert(u"tls"_s, TestCertificate::config());
        // GnuTLS allocates each record it reads; under the address sanitizer their freed memory would be
        // held in its quarantine and count as resident, so the quarantine is kept small here.
        QProcessEnvironment environment = ServerProcess::keys();
        environment.insert(u"ASAN_OPTIONS"_s, u"detect_leaks=0:quarantine_size_mb=4"_s);
        tlsServer = new ServerProcess(tlsFolder->path(), config, environment);
        ASSERT_TRUE(tlsServer->error().isEmpty()) << tlsServer->error().toStdString();
        tlsStartKiB = tlsServer->residentKiB();
    }
    static void TearDownTestSuite() {
        delete tlsServer;
        delete tlsFolder;
        delete devServer;
        delete server;
        delete folder;
    }

    static quint16 port(Program program) {
        switch (program) {
        case Program::server:
            return static_cast<quint16>(server->url().port());
        case Program::devserver:
            return static_cast<quint16>(devServer->url().port());
        case Program::tlsServer:
            return static_cast<quint16>(tlsServer->url().port());
        }
        return 0;
    }
    static RawConnection::Security security(Program program) {
        return program == Program::tlsServer ? RawConnection::Security::tls : RawConnection::Security::plain;
    }

    static inline QTemporaryDir* folder = nullptr;
    static inline ServerProcess* server = nullptr;
    static inline DevServerProcess* devServer = nullptr;
    static inline qint64 startKiB = 0;
    static inline QTemporaryDir* tlsFolder = nullptr;
    static inline ServerProcess* tlsServer = nullptr;
    static inline qint64 tlsStartKiB = 0;
};

std::string programName(Program program) {
    switch (program) {
    case Program::server:
        return "Server_";
    case Program::devserver:
        return "DevServer_";
    case Program::tlsServer:
        return "TlsServer_";
    }
    return {};
}

const QByteArray kClose = "Connection: close\r\n";
const QByteArray kConfigStart = "POST /desktop-api/config HTTP/1.1\r\nHost: x\r\n";
const QByteArray kSendCode = post("/api/auth_send_code", R"({"email":"again@example.org"})", kClose);

TEST_P(HttpFrontTest, AnswersAndClosesWithBoundedMemory) {
    const auto& [program, hostile] = GetParam();
    if (!hostile.before.isEmpty()) {
        RawConnection first(port(program), {}, security(program));
        first.send(hostile.before);
        ASSERT_EQ(RawConnection::statuses(first.readUntilClosed()).size(), 1);
    }
    RawConnection connection(port(program), {}, security(program));
    ASSERT_TRUE(connection.isConnected());
    if (hostile.byteByByte)
        connection.sendByteByByte(hostile.request);
    else
        connection.send(hostile.request);
    const QByteArray answer = connection.readUntilClosed();
    EXPECT_TRUE(connection.closedByServer());
    EXPECT_EQ(RawConnection::statuses(answer), hostile.statuses) << answer.left(300).toStdString();
    EXPECT_TRUE(answer.contains("\r\n" + hostile.line)) << answer.left(300).toStdString();
    // Nothing of a refused request is held: the Qt front grew by the body's or header's whole size.
    if (program == Program::server) {
        EXPECT_LT(server->residentKiB() - startKiB, 24 * 1024) << "KiB at start: " << startKiB;
    }
    if (program == Program::tlsServer) {
        EXPECT_LT(tlsServer->residentKiB() - tlsStartKiB, 24 * 1024) << "KiB at start: " << tlsStartKiB;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Requests, HttpFrontTest,
    ::testing::Combine(
        ::testing::Values(Program::server, Program::devserver, Program::tlsServer),
        ::testing::Values(
            Hostile{"BodyOverLimitByLength",
                    "POST /desktop-api/config HTTP/1.1\r\nHost: x\r\nContent-Length: 4294967296\r\n\r\n",
                    false,
                    {413}},
            Hostile{"BodyOverLimitChunked",
                    "POST /desktop-api/config HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n" +
                        chunkedBody(64 * 1024 * 1024),
                    false,
                    {413}},
            Hostile{"BodyOverLimit",
                    post("/desktop-api/config", QByteArray(70 * 1024, ' ') + "{}"),
                    false,
                    {413}},
            Hostile{"BodyAtLimit",
                    post("/desktop-api/config", QByteArray(64 * 1024 - 2, ' ') + "{}", kClose),
                    false,
                    {200}},
            Hostile{"EmptyBody", post("/desktop-api/config", "", kClose), false, {200}},
            Hostile{"HugeHeader",
                    post("/desktop-api/config", "{}", "X-Big: " + QByteArray(1 << 20, 'a') + "\r\n"),
                    false,
                    {431}},
            Hostile{"ManyHeaders",
                    post("/desktop-api/config", "{}",
                         [] {
                             QByteArray headers;
                             for (int i = 0; i < 5000; ++i)
                                 headers += "X-" + QByteArray::number(i) + ": 1\r\n";
                             return headers;
                         }()),
                    false,
                    {431}},
            Hostile{"LongUrl", post("/desktop-api/" + QByteArray(1 << 20, 'a')), false, {414}},
            Hostile{"ControlByteInRequestLine",
                    post("/desktop-api/con\x01"
                         "fig"),
                    false,
                    {400}},
            // A path is taken as sent: an escaped letter names another path.
            Hostile{"EscapedLetterInPath", post("/desktop-api/conf%69g", "{}", kClose), false, {404}},
            // Only a connection's first head is checked before the library reads on: one request each.
            Hostile{"Pipelined",
                    post("/desktop-api/config") + post("/not-there") +
                        post("/desktop-api/config", "{}", kClose),
                    false,
                    {200},
                    "Connection: close\r\n"},
            Hostile{
                "KeptAliveIsStillClosed", post("/desktop-api/config"), false, {200}, "Connection: close\r\n"},
            Hostile{"ByteByByte", post("/desktop-api/config", "{}", kClose), true, {200}},
            Hostile{
                "Http10", "POST /desktop-api/config HTTP/1.0\r\nContent-Length: 2\r\n\r\n{}", false, {200}},
            Hostile{"ConnectionClose", post("/desktop-api/config", "{}", kClose), false, {200}},
            // Framing a proxy in front may read otherwise: refused, so nothing is smuggled past it.
            Hostile{"TwoLengths",
                    kConfigStart + "Content-Length: 2\r\nContent-Length: 5\r\n\r\n{}",
                    false,
                    {400}},
            Hostile{"LengthAndChunked",
                    kConfigStart + "Content-Length: 2\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n",
                    false,
                    {400}},
            Hostile{"SpaceBeforeColon", kConfigStart + "Content-Length : 2\r\n\r\n{}", false, {400}},
            Hostile{"CodingBeforeChunked",
                    kConfigStart + "Transfer-Encoding: gzip, chunked\r\n\r\n0\r\n\r\n",
                    false,
                    {400}},
            Hostile{"ControlByteInValue",
                    kConfigStart + "X-A: a\x01b\r\nContent-Length: 2\r\n\r\n{}",
                    false,
                    {400}},
            // One status line each: the library's own 400 for these sent its status line and headers twice.
            Hostile{"MissingHost",
                    "POST /desktop-api/config HTTP/1.1\r\nContent-Length: 2\r\n\r\n{}",
                    false,
                    {400}},
            Hostile{"TwoHosts", kConfigStart + "Host: y\r\nContent-Length: 2\r\n\r\n{}", false, {400}},
            Hostile{"LengthNotDigits", kConfigStart + "Content-Length: two\r\n\r\n{}", false, {400}},
            // Lost by the library before any check could see them.
            Hostile{"EmptyName", kConfigStart + ": x\r\nContent-Length: 2\r\n\r\n{}", false, {400}},
            Hostile{"FoldedLine", kConfigStart + "X-A: a\r\n b\r\nContent-Length: 2\r\n\r\n{}", false, {400}},
            Hostile{"NulInValue",
                    kConfigStart + QByteArray("X-A: a\0b\r\nContent-Length: 2\r\n\r\n{}", 33),
                    false,
                    {400}},
            Hostile{"BareLineFeeds",
                    "POST /desktop-api/config HTTP/1.1\nHost: x\nContent-Length: 2\n\n{}",
                    false,
                    {400}},
            Hostile{"BareCarriageReturn",
                    kConfigStart + "X-A: a\rb\r\nContent-Length: 2\r\n\r\n{}",
                    false,
                    {400}},
            Hostile{
                "MalformedHeadByteByByte", kConfigStart + ": x\r\nContent-Length: 2\r\n\r\n{}", true, {400}},
            Hostile{"OptionsNamesWhatIsAllowed",
                    "OPTIONS /api/auth_send_code HTTP/1.1\r\nHost: x\r\n" + kClose + "\r\n",
                    false,
                    {405},
                    "Allow: POST\r\n"},
            Hostile{"HeadNamesWhatIsAllowed",
                    "HEAD /desktop-api/config HTTP/1.1\r\nHost: x\r\n" + kClose + "\r\n",
                    false,
                    {405},
                    "Allow: POST\r\n"},
            Hostile{"Health", "GET /healthz HTTP/1.1\r\nHost: x\r\n" + kClose + "\r\n", false, {200}},
            Hostile{"NotFound", "GET /index.html HTTP/1.1\r\nHost: x\r\n" + kClose + "\r\n", false, {404}},
            // A refusal that passes says when to ask again.
            Hostile{"CodeAskedAgainTooSoon",
                    kSendCode,
                    false,
                    {429},
                    "Retry-After: " + QByteArray::number(AccountStore::kResendPauseSeconds) + "\r\n",
                    kSendCode})),
    [](const ::testing::TestParamInfo<std::tuple<Program, Hostile>>& info) {
        return programName(std::get<0>(info.param)) + std::get<1>(info.param).name;
    });

// A trusted proxy's forwarded address that is no address is refused.
TEST(HttpFrontProxyTest, ForwardedJunkFromTrustedPeerIsRefused) {
    QTemporaryDir folder;
    QJsonObject config = configWith({{u"timeout_seconds"_s, 30}});
    config.insert(u"trusted_proxies"_s, QJsonArray{u"127.0.0.1"_s});
    ServerProcess server(folder.path(), config, ServerProcess::keys());
    ASSERT_TRUE(server.error().isEmpty()) << server.error().toStdString();
    RawConnection connection(static_cast<quint16>(server.url().port()));
    connection.send(post("/desktop-api/config", "{}", "X-Forwarded-For: 198.51.100.1, junk\r\n" + kClose));
    EXPECT_EQ(RawConnection::statuses(connection.readUntilClosed()), QList<int>{400});
}

// The development backend's control hands out codes and tokens: served only when asked for, and then
// only to POST.
TEST(DevServerControlTest, IsServedOnlyWithItsFlag) {
    const QByteArray received = post("/control/received", "{}", kClose);
    const QByteArray asked = "GET /control/received HTTP/1.1\r\nHost: x\r\n" + kClose + "\r\n";
    const struct {
        DevServerProcess::Control control;
        QByteArray request;
        int status;
    } cases[] = {
        {DevServerProcess::Control::absent, received, 404},
        {DevServerProcess::Control::served, received, 200},
        {DevServerProcess::Control::served, asked, 405},
    };
    for (const auto& [control, request, status] : cases) {
        DevServerProcess devServer({}, control);
        ASSERT_TRUE(devServer.isRunning()) << devServer.error().toStdString();
        RawConnection connection(static_cast<quint16>(devServer.url().port()));
        connection.send(request);
        EXPECT_EQ(RawConnection::statuses(connection.readUntilClosed()), QList<int>{status})
            << request.toStdString();
    }
}

// The engine endpoints have a port of their own: there only a WebSocket upgrade with a credential the
// devserver minted opens, and the API's port upgrades nothing.
TEST(DevServerEnginePortTest, TakesOnlyUpgradesWithAMintedCredential) {
    DevServerProcess devServer;
    ASSERT_TRUE(devServer.isRunning()) << devServer.error().toStdString();
    const QByteArray upgrade = "GET /engine/gemini?access_token=forged HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                               "Upgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Version: 13\r\n"
                               "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n\r\n";
    const QByteArray plain = "GET /engine/gemini HTTP/1.1\r\nHost: 127.0.0.1\r\n" + kClose + "\r\n";
    const auto api = static_cast<quint16>(devServer.url().port());
    const auto engines = static_cast<quint16>(devServer.engineUrl().port());
    ASSERT_NE(engines, api);
    const struct {
        quint16 port;
        QByteArray request;
        int status;
    } cases[] = {{engines, upgrade, 401}, {engines, plain, 404}, {api, upgrade, 404}};
    for (const auto& [port, request, status] : cases) {
        RawConnection connection(port);
        connection.send(request);
        EXPECT_EQ(RawConnection::statuses(connection.readUntilClosed()), QList<int>{status}) << port;
        EXPECT_TRUE(connection.closedByServer());
    }
}

// A head is judged as its bytes arrive: nothing is refused for being unfinished, and a fault is refused as
// soon as it is seen, without waiting for the rest.
TEST(RequestHeadTest, JudgesAHeadAsItArrives) {
    using Verdict = RequestHead::Verdict;
    const struct {
        QByteArray bytes;
        Verdict verdict;
    } cases[] = {
        {"POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\n\r\n{}", Verdict::sound},
        {"POST / HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: Chunked \r\n\r\n", Verdict::sound},
        {"GET / HTTP/1.0\r\n\r\n", Verdict::sound},
        {"POST / HTTP/1.1\r\nHost: x\r", Verdict::incomplete},
        {"POST / HTTP/1.1\r\nHost: x\r\n", Verdict::incomplete},
        {"POST / HTTP/1.1\r\nHo", Verdict::incomplete},
        {"POST / HTTP/1.1\r\nHost: x\n", Verdict::malformed},
        {"POST / HTTP/1.1\r\nHost: x\rX", Verdict::malformed},
        {"POST / HTTP/1.1\r\n\tHost: x\r\n", Verdict::malformed},
        {"POST / HTTP/1.1\r\nNo colon\r\n", Verdict::malformed},
        {"\r\nPOST / HTTP/1.1\r\nHost: x\r\n\r\n", Verdict::malformed},
        {"POST / HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked, chunked\r\n\r\n", Verdict::malformed},
        {"POST / HTTP/1.1\r\nHost: x\r\nContent-Length: +2\r\n\r\n", Verdict::malformed},
        {"POST / HTTP/1.1\r\nHost: x\r\nX-\x7f: 1\r\n\r\n", Verdict::malformed},
        {"POST /" + QByteArray(200, 'a'), Verdict::requestLineTooLong},
        {"POST / HTTP/1.1\r\nX: " + QByteArray(200, 'a'), Verdict::headersTooLarge},
    };
    for (const auto& [bytes, verdict] : cases)
        EXPECT_EQ(RequestHead::judge(bytes, 128), verdict) << bytes.toStdString();
}

// One address cannot take every connection: past its limit it is turned away while another is served.
TEST(HttpFrontLimitsTest, OneClientAddressIsCappedWhileOthersAreServed) {
    QTemporaryDir folder;
    ServerProcess server(folder.path(),
                         configWith({{u"timeout_seconds"_s, 30}, {u"max_connections_per_client"_s, 8}}),
                         ServerProcess::keys());
    ASSERT_TRUE(server.error().isEmpty()) << server.error().toStdString();
    const auto port = static_cast<quint16>(server.url().port());
    std::vector<std::unique_ptr<RawConnection>> held;
    for (int i = 0; i < 8; ++i)
        held.push_back(std::make_unique<RawConnection>(port, u"127.0.0.2"_s));
    RawConnection oneTooMany(port, u"127.0.0.2"_s);
    oneTooMany.send(post("/desktop-api/config"));
    EXPECT_TRUE(oneTooMany.readUntilClosed().isEmpty());
    RawConnection other(port, u"127.0.0.3"_s);
    other.send(post("/desktop-api/config", "{}", kClose));
    EXPECT_EQ(RawConnection::statuses(other.readUntilClosed()), QList<int>{200});
    for (const std::unique_ptr<RawConnection>& connection : held)
        EXPECT_FALSE(connection->closedByServer());
}

// At a service's default 1,024 open files, a thousand idle connections and one that dribbles a byte at a time
// are closed after the timeout, and the server serves again: nobody holds it by connecting and waiting.
TEST(HttpFrontLimitsTest, IdleAndSlowConnectionsAreClosedAtTheOpenFileLimit) {
    QTemporaryDir folder;
    ServerProcess server(folder.path(), configWith({{u"timeout_seconds"_s, 2}}), ServerProcess::keys(),
                         ServerProcess::Start::waitUntilListening, 1024);
    ASSERT_TRUE(server.error().isEmpty()) << server.error().toStdString();
    const auto port = static_cast<quint16>(server.url().port());
    std::vector<std::unique_ptr<RawConnection>> idle;
    for (int i = 0; i < 1000; ++i) {
        // 50 per address, under the per-address limit.
        idle.push_back(std::make_unique<RawConnection>(port, u"127.0.1.%1"_s.arg(i / 50 + 1)));
        ASSERT_TRUE(idle.back()->isConnected()) << i;
    }
    RawConnection slow(port, u"127.0.2.1"_s);
    const QByteArray request = post("/desktop-api/config", "{}", kClose);
    qsizetype dribbled = 0;
    // One byte per 100 ms: every byte is activity, yet the request is never whole before the deadline.
    EXPECT_TRUE(waitUntil([&] {
        if (dribbled < request.size() && slow.send(request.mid(dribbled, 1)))
            ++dribbled;
        QThread::msleep(100);
        return slow.closedByServer();
    }));
    EXPECT_LT(dribbled, request.size());

    RawConnection served(port, u"127.0.2.2"_s);
    served.send(request);
    EXPECT_EQ(RawConnection::statuses(served.readUntilClosed(30)), QList<int>{200});
    EXPECT_TRUE(waitUntil([&] {
        return std::all_of(idle.begin(), idle.end(), [](const auto& c) { return c->closedByServer(); });
    }));
    RawConnection after(port, u"127.0.2.3"_s);
    after.send(request);
    EXPECT_EQ(RawConnection::statuses(after.readUntilClosed()), QList<int>{200});
    EXPECT_TRUE(server.log().contains(u"(1024 open files)"_s)) << server.log().toStdString();
}
} // namespace

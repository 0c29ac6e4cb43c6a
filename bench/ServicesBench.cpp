#include "services/Api.h"
#include "services/DurableFile.h"
#include "services/OutboxCodec.h"
#include "services/SealedBox.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUuid>

#include <benchmark/benchmark.h>
#include <csignal>
#include <sys/prctl.h>

using namespace Qt::StringLiterals;

namespace {

QList<UsageReport> hundredReports() {
    QList<UsageReport> reports;
    for (int i = 0; i < 100; ++i) {
        reports.append(UsageReport{QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(),
                                   u"tok_0123456789abcdef0123456789abcdef0123456789"_s,
                                   u"run-%1"_s.arg(i / 10),
                                   120,
                                   {{u"lane_abcdef123456"_s, u"gemini"_s, u"inbound"_s},
                                    {u"lane_fedcba654321"_s, u"qwen"_s, u"outbound"_s}},
                                   true});
    }
    return reports;
}

// Encoding and sealing of a 100-report queue: the part of every save that does not touch the disk.
void BM_OutboxEncodeAndSeal100(benchmark::State& state) {
    const QList<UsageReport> reports = hundredReports();
    const QByteArray key = *SealedBox::randomBytes(SealedBox::kKeyBytes);
    for (auto _ : state) {
        const std::optional<QByteArray> sealed = SealedBox::seal(OutboxCodec::encode(reports), key);
        benchmark::DoNotOptimize(sealed);
    }
}
BENCHMARK(BM_OutboxEncodeAndSeal100)->Unit(benchmark::kMicrosecond);

// The durable replacement of the file (temporary file, fsync, rename, folder fsync); dominated by fsync.
void BM_OutboxDurableWrite100(benchmark::State& state) {
    QTemporaryDir folder;
    const QByteArray key = *SealedBox::randomBytes(SealedBox::kKeyBytes);
    const QByteArray content = "OVQ1" + *SealedBox::seal(OutboxCodec::encode(hundredReports()), key);
    const QString path = folder.path() + u"/usage-outbox.json"_s;
    QString error;
    for (auto _ : state) {
        if (!DurableFile::replace(path, content, &error)) {
            state.SkipWithError(error.toUtf8().constData());
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * content.size());
}
BENCHMARK(BM_OutboxDurableWrite100)->Unit(benchmark::kMicrosecond);

QString issueToken(const QUrl& server) {
    QNetworkAccessManager manager;
    QUrl url = server;
    url.setPath(u"/control/account"_s);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
    QNetworkReply* reply = manager.post(request, R"({"email":"bench@example.org","issue_token":true})");
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const QString token =
        QJsonDocument::fromJson(reply->readAll()).object().value(u"access_token"_s).toString();
    delete reply;
    return token;
}

bool heartbeatOnce(Api& api, const QString& token, const QList<Api::LaneUsage>& lanes,
                   const std::optional<QString>& reportId) {
    QEventLoop loop;
    bool succeeded = false;
    auto runner = [&]() -> QCoro::Task<> {
        try {
            co_await api.heartbeat(token, u"bench"_s, 3, lanes, reportId);
            succeeded = true;
        } catch (const ApiError&) {
            // Reported as a skipped benchmark by the caller.
        }
        loop.quit();
    };
    QCoro::Task<> running = runner();
    if (!running.isReady())
        loop.exec();
    return succeeded;
}

// A qwen lane minted for the token's account: heartbeats are priced by it. Empty when minting failed.
QString mintLane(Api& api, const QString& token) {
    QEventLoop loop;
    QString laneRef;
    auto runner = [&]() -> QCoro::Task<> {
        try {
            laneRef = (co_await api.createSession(token, u"qwen"_s, u"en"_s, u"ja"_s, u"inbound"_s)).laneRef;
        } catch (const ApiError&) {
            // Reported as a skipped benchmark by the caller.
        }
        loop.quit();
    };
    QCoro::Task<> running = runner();
    if (!running.isReady())
        loop.exec();
    return laneRef;
}

// One heartbeat with a receipt against the development backend on loopback, request to answer.
// The application object and the server stay for the whole process: the benchmark function runs several
// times.
std::optional<QUrl> startServer() {
    static int argc = 1;
    static char name[] = "orvanta_bench";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
    static const std::optional<QUrl> url = []() -> std::optional<QUrl> {
        auto* server = new QProcess;
        // The server ends with the benchmark process.
        server->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        server->start(QCoreApplication::applicationDirPath() + u"/orvanta-devserver"_s,
                      {u"--listen"_s, u"127.0.0.1:0"_s, u"--control"_s, u"--balance"_s, u"100000000"_s});
        QByteArray output;
        static const QRegularExpression listening(u"listening on (http://\\S+)"_s);
        while (server->waitForReadyRead(10000)) {
            output += server->readAllStandardOutput();
            if (const QRegularExpressionMatch match = listening.match(QString::fromUtf8(output));
                match.hasMatch())
                return QUrl(match.captured(1));
        }
        return std::nullopt;
    }();
    return url;
}

void BM_HeartbeatLoopback(benchmark::State& state) {
    const std::optional<QUrl> server = startServer();
    if (!server) {
        state.SkipWithError("orvanta-devserver did not start (build it first)");
        return;
    }
    Api api;
    api.setBackendUrl(*server);
    const QString token = issueToken(*server);
    const QString laneRef = mintLane(api, token);
    if (laneRef.isEmpty()) {
        state.SkipWithError("minting a lane failed");
        return;
    }
    const QList<Api::LaneUsage> lanes{{laneRef, u"qwen"_s, u"inbound"_s}};
    static qint64 sequence = 0;
    for (auto _ : state) {
        const std::optional<QString> reportId = u"BENCH-%1"_s.arg(++sequence);
        if (!heartbeatOnce(api, token, lanes, reportId)) {
            state.SkipWithError("the heartbeat failed");
            break;
        }
    }
}
BENCHMARK(BM_HeartbeatLoopback)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

} // namespace

#include "services/UsageOutbox.h"

#include "Await.h"
#include "ChildProcess.h"
#include "DevServerProcess.h"
#include "EventLoopWait.h"
#include "ManualScheduler.h"
#include "PrivateKeyring.h"
#include "QtPrinting.h"
#include "TestEnvironment.h"
#include "services/Api.h"
#include "services/CredentialVault.h"
#include "services/OutboxCodec.h"
#include "services/SealedBox.h"
#include "support/Log.h"
#include "support/Paths.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

QUrl closedPortUrl() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QUrl(u"http://127.0.0.1:%1"_s.arg(port));
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The outbox file opened with the key from the keyring.
std::optional<QByteArray> plainContent(const QString& path) {
    const QByteArray stored = fileBytes(path);
    const std::optional<QString> key = CredentialVault::read(u"usage_queue_key"_s);
    if (!stored.startsWith("OVQ1") || !key)
        return std::nullopt;
    return SealedBox::open(stored.mid(4), QByteArray::fromBase64(key->toLatin1()));
}

QString logText() {
    Log::flush();
    return QString::fromUtf8(fileBytes(Paths::logFile()));
}

struct Recorder {
    QList<UsageOutbox::Outcome> outcomes;
    UsageOutbox::Completion completion() {
        return [this](const UsageOutbox::Outcome& outcome) { outcomes.append(outcome); };
    }
    std::optional<QString> errorCode(int index) const {
        const auto* error = std::get_if<ApiError>(&outcomes.at(index));
        return error ? error->code() : std::nullopt;
    }
};

// The lanes of reports that never reach a backend (the child processes have none).
const QList<Api::LaneUsage> kNeverSent{{u"lane-q"_s, u"qwen"_s, u"inbound"_s}};

class UsageOutboxTest : public ::testing::Test {
protected:
    void SetUp() override {
        ORVANTA_REQUIRE_SECRET_SERVICE();
        ASSERT_TRUE(server.isRunning());
        Log::start();
        api.setBackendUrl(server.url());
        api.setSupportsHeartbeatReceipts(true);
        token = server.control(u"account"_s, {{u"email"_s, u"out@example.org"_s}, {u"issue_token"_s, true}})
                    .value(u"access_token"_s)
                    .toString();
        path = folder.path() + u"/Orvanta/usage-outbox.json"_s;
        // Heartbeats are priced by a lane the backend minted for the account.
        const MintedSession minted =
            await(api.createSession(token, u"qwen"_s, u"en"_s, u"ja"_s, u"inbound"_s));
        qwen = {{minted.laneRef, u"qwen"_s, u"inbound"_s}};
        server.takeReceived();
    }

    QJsonArray heartbeats() {
        QJsonArray sent;
        for (const QJsonValue& request : server.takeReceived()) {
            if (request[u"path"_s].toString().contains(u"heartbeat"))
                sent.append(request);
        }
        return sent;
    }

    qint64 balance() {
        return server.control(u"account"_s, {{u"email"_s, u"out@example.org"_s}})
            .value(u"velk_points"_s)
            .toInteger();
    }

    // Saves `seconds` of reliable usage without sending it (the backend cannot be reached).
    QList<UsageReport> saveUnsent(qint64 seconds) {
        api.setBackendUrl(closedPortUrl());
        UsageOutbox outbox(api, path, 5);
        outbox.enqueue(token, u"saved-run"_s, seconds, qwen, {});
        waitUntil([&] { return outbox.isRetryPending(); });
        api.setBackendUrl(server.url());
        return outbox.reports();
    }

    ManualScheduler scheduler;
    Api api;
    DevServerProcess server;
    QTemporaryDir folder;
    QString path;
    QString token;
    QList<Api::LaneUsage> qwen;
};

TEST_F(UsageOutboxTest, SplitsUsageIntoReportsSentInOrder) {
    UsageOutbox outbox(api, path, 5);
    Recorder recorder;
    outbox.enqueue(token, u"run-a"_s, 250, qwen, recorder.completion());
    const QList<UsageReport> made = outbox.reports();
    ASSERT_EQ(made.size(), 3);
    ASSERT_TRUE(waitUntil([&] { return recorder.outcomes.size() == 3; }));

    const QJsonArray sent = heartbeats();
    ASSERT_EQ(sent.size(), 3);
    const qint64 expectedSeconds[] = {120, 120, 10};
    for (int i = 0; i < 3; ++i) {
        const QJsonObject body = sent[i][u"body"_s].toObject();
        EXPECT_EQ(sent[i][u"path"_s].toString(), u"/desktop-api/session/heartbeat/receipt"_s);
        EXPECT_EQ(body[u"seconds"_s].toInteger(), expectedSeconds[i]);
        EXPECT_EQ(body[u"report_id"_s].toString(), made[i].id);
        EXPECT_EQ(made[i].id, made[i].id.toUpper());
        EXPECT_EQ(made[i].id.size(), 36);
        EXPECT_TRUE(std::holds_alternative<Api::Heartbeat>(recorder.outcomes[i]));
    }
    // 250 s at 10 tenths per 3 s: 833 tenths, 83 whole VP charged.
    EXPECT_EQ(std::get<Api::Heartbeat>(recorder.outcomes[2]).velkPoints, 1000 - 83);
    EXPECT_TRUE(outbox.reports().isEmpty());

    QFile::remove(path);
    outbox.enqueue(token, u"run-a"_s, 0, qwen, recorder.completion());
    EXPECT_FALSE(outbox.isSending());
    EXPECT_EQ(plainContent(path), QByteArray("[]"));
}

TEST_F(UsageOutboxTest, RetriesWithTheSameReportIdAfterATimeout) {
    api.setTimeoutCap(std::chrono::milliseconds(300));
    server.fault({{u"path"_s, u"heartbeat/receipt"_s}, {u"delay_ms"_s, 3000}});
    UsageOutbox outbox(api, path, 5);
    Recorder recorder;
    outbox.enqueue(token, u"run-a"_s, 30, qwen, recorder.completion());
    const QString first = outbox.reports().first().id;
    ASSERT_TRUE(waitUntil([&] { return outbox.isRetryPending(); }));
    EXPECT_TRUE(logText().contains(u"\"heartbeat_retry_pending\",\"report_id\":\""_s + first));

    outbox.enqueue(token, u"run-b"_s, 30, qwen, recorder.completion());
    EXPECT_FALSE(outbox.isSending());
    EXPECT_EQ(outbox.reports().first().id, first);
    EXPECT_TRUE(recorder.outcomes.isEmpty());

    scheduler.advanceSeconds(5);
    ASSERT_TRUE(waitUntil([&] { return recorder.outcomes.size() == 2; }));
    QStringList ids;
    for (const QJsonValue& request : heartbeats())
        ids << request[u"body"_s][u"report_id"_s].toString();
    ASSERT_EQ(ids.size(), 3);
    EXPECT_EQ(ids[0], first);
    EXPECT_EQ(ids[1], first);
    EXPECT_NE(ids[2], first);
    // The first report reached the backend twice and was charged once.
    EXPECT_EQ(balance(), 1000 - 10 - 10);
}

TEST_F(UsageOutboxTest, ExhaustedBalanceDropsTheSessionAndCallsOnlyTheHead) {
    server.control(u"account"_s, {{u"email"_s, u"out@example.org"_s}, {u"balance"_s, 1}});
    UsageOutbox outbox(api, path, 5);
    Recorder broke;
    Recorder other;
    outbox.enqueue(token, u"run-a"_s, 250, qwen, broke.completion());
    outbox.enqueue(token, u"run-b"_s, 3, qwen, other.completion());
    ASSERT_TRUE(waitUntil([&] { return other.outcomes.size() == 1; }));
    ASSERT_EQ(broke.outcomes.size(), 1);
    EXPECT_EQ(broke.errorCode(0), u"points_not_enough"_s);
    EXPECT_TRUE(std::holds_alternative<Api::Heartbeat>(other.outcomes[0]));
    EXPECT_EQ(heartbeats().size(), 2);
    EXPECT_TRUE(outbox.reports().isEmpty());
    EXPECT_EQ(plainContent(path), QByteArray("[]"));
}

TEST_F(UsageOutboxTest, StallsWithoutReceiptsUntilAConfigTurnsThemOn) {
    const QList<UsageReport> saved = saveUnsent(30);
    ASSERT_EQ(saved.size(), 1);
    server.takeReceived();

    server.control(u"config"_s, {{u"heartbeat_receipts"_s, false}});
    await(api.config());
    UsageOutbox outbox(api, path, 5);
    EXPECT_EQ(outbox.reports(), saved);
    outbox.resume();
    EXPECT_FALSE(outbox.isSending());

    server.control(u"config"_s, {{u"heartbeat_receipts"_s, true}});
    await(api.config());
    outbox.resume();
    EXPECT_TRUE(outbox.isSending());
    ASSERT_TRUE(waitUntil([&] { return outbox.reports().isEmpty(); }));
    const QJsonArray sent = heartbeats();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0][u"path"_s].toString(), u"/desktop-api/session/heartbeat/receipt"_s);
    EXPECT_EQ(sent[0][u"body"_s][u"report_id"_s].toString(), saved.first().id);
}

TEST_F(UsageOutboxTest, UnreliableReportsGetOneAttemptAndStayInMemory) {
    api.setSupportsHeartbeatReceipts(false);
    server.fault({{u"path"_s, u"session/heartbeat"_s}, {u"status"_s, 500}});
    UsageOutbox outbox(api, path, 5);
    Recorder recorder;
    outbox.enqueue(token, u"run-a"_s, 10, qwen, recorder.completion());
    EXPECT_EQ(plainContent(path), QByteArray("[]"));
    outbox.enqueue(token, u"run-a"_s, 10, qwen, recorder.completion());
    ASSERT_TRUE(waitUntil([&] { return recorder.outcomes.size() == 2; }));
    EXPECT_EQ(recorder.errorCode(0), u"http_500"_s);
    EXPECT_TRUE(std::holds_alternative<Api::Heartbeat>(recorder.outcomes[1]));
    EXPECT_FALSE(outbox.isRetryPending());
    EXPECT_TRUE(logText().contains(u"\"heartbeat_legacy_failed\""_s));
    for (const QJsonValue& request : heartbeats()) {
        EXPECT_EQ(request[u"path"_s].toString(), u"/desktop-api/session/heartbeat"_s);
        EXPECT_FALSE(request[u"body"_s].toObject().contains(u"report_id"_s));
    }
}

// A plain file as earlier versions wrote it, with one report of `seconds`.
QByteArray legacyWithSeconds(qint64 seconds) {
    return u"[{\"id\":\"A\",\"token\":\"t\",\"sessionRef\":\"s\",\"seconds\":%1,\"lanes\":[],\"reliable\":true}]"_s
        .arg(seconds)
        .toUtf8();
}

TEST_F(UsageOutboxTest, ReloadsItsEncryptedFileAndRejectsAnyDamage) {
    const QList<UsageReport> saved = saveUnsent(250);
    ASSERT_EQ(saved.size(), 3);
    const QByteArray sealed = fileBytes(path);
    ASSERT_TRUE(sealed.startsWith("OVQ1"));
    EXPECT_FALSE(sealed.contains(token.toUtf8()));
    EXPECT_EQ(OutboxCodec::decode(plainContent(path).value_or(QByteArray())), saved);
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    api.setSupportsHeartbeatReceipts(false);
    EXPECT_EQ(UsageOutbox(api, path, 5).reports(), saved);

    QByteArray tampered = sealed;
    tampered[4 + 12 + 5] = static_cast<char>(tampered[4 + 12 + 5] ^ 0x01);
    struct Damage {
        const char* name;
        QByteArray content;
        qsizetype expected;
    };
    const Damage damages[] = {
        {"one changed byte", tampered, 0},
        {"prefix only", "OVQ1", 0},
        {"empty", "", 0},
        {"not JSON", "{\"id\":", 0},
        {"member missing", "[{\"id\":\"X\"}]", 0},
        {"no seconds", legacyWithSeconds(0), 0},
        {"more than 120 seconds", legacyWithSeconds(121), 0},
        {"negative seconds", legacyWithSeconds(-5), 0},
        {"120 seconds", legacyWithSeconds(120), 1},
        {"legacy plain array", OutboxCodec::encode(saved), 3},
    };
    for (const Damage& damage : damages) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(damage.content);
        file.close();
        EXPECT_EQ(UsageOutbox(api, path, 5).reports().size(), damage.expected) << damage.name;
        EXPECT_EQ(fileBytes(path), damage.content) << damage.name;
    }
    QFile::remove(path);
    ASSERT_TRUE(QDir().mkpath(path));
    EXPECT_TRUE(UsageOutbox(api, path, 5).reports().isEmpty());
}

QSet<QString> idsOf(const QList<UsageReport>& reports) {
    QSet<QString> ids;
    for (const UsageReport& report : reports)
        ids.insert(report.id);
    return ids;
}

// The keyring stops answering for 3 s (SIGSTOP) at launch: the saved file is left as it is, usage made
// meanwhile waits in memory, and once the keyring answers both are merged and saved together.
TEST_F(UsageOutboxTest, KeyringPausedAtLaunchKeepsTheFileAndSavesOnceItAnswers) {
    PrivateKeyring* keyring = PrivateKeyring::processKeyring();
    ASSERT_TRUE(keyring);
    const QList<UsageReport> saved = saveUnsent(250);
    const QByteArray before = fileBytes(path);
    api.setBackendUrl(closedPortUrl());

    QElapsedTimer paused;
    paused.start();
    keyring->freeze();
    UsageOutbox outbox(api, path, 5);
    EXPECT_TRUE(outbox.reports().isEmpty());
    outbox.enqueue(token, u"while-paused"_s, 30, qwen, {});
    const QString made = outbox.reports().last().id;
    EXPECT_EQ(fileBytes(path), before);
    QThread::msleep(static_cast<unsigned long>(std::max<qint64>(0, 3000 - paused.elapsed())));
    keyring->thaw();
    ASSERT_TRUE(waitUntil([] { return CredentialVault::read(u"usage_queue_key"_s).has_value(); }));
    EXPECT_EQ(fileBytes(path), before);

    scheduler.advance(UsageOutbox::kSaveRetry);
    QSet<QString> expected = idsOf(saved);
    expected.insert(made);
    EXPECT_EQ(idsOf(outbox.reports()), expected);
    const auto stored = OutboxCodec::decode(plainContent(path).value_or(QByteArray()));
    ASSERT_TRUE(stored);
    EXPECT_EQ(idsOf(*stored), expected);
    EXPECT_EQ(stored->first(), saved.first());
    waitUntil([&] { return !outbox.isSending(); });
}

// A launch without any session bus leaves the saved queue alone; the next launch with the keyring sends it.
TEST_F(UsageOutboxTest, LaunchWithoutKeyringKeepsTheQueueForTheNextLaunch) {
    const QList<UsageReport> saved = saveUnsent(250);
    const QByteArray before = fileBytes(path);
    server.takeReceived();

    QProcessEnvironment environment = ChildProcess::environment(u"outbox-without-keyring"_s);
    environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, u"unix:path=/nonexistent/orvanta-no-bus"_s);
    environment.insert(u"ORVANTA_OUTBOX_PATH"_s, path);
    QProcess child;
    ChildProcess::start(child, u"OutboxWithoutKeyring.Child"_s, environment);
    ASSERT_TRUE(child.waitForFinished(60000));
    const QByteArray output = child.readAllStandardOutput();
    const QJsonObject report = ChildProcess::report(output, "OUTBOX_WITHOUT_KEYRING ");
    ASSERT_FALSE(report.isEmpty()) << output.toStdString() << child.readAllStandardError().toStdString();
    EXPECT_EQ(report[u"loaded"_s].toInt(), 0);
    EXPECT_EQ(report[u"queued"_s].toInt(), 1);
    EXPECT_EQ(fileBytes(path), before);

    UsageOutbox outbox(api, path, 5);
    EXPECT_EQ(outbox.reports(), saved);
    outbox.resume();
    ASSERT_TRUE(waitUntil([&] { return outbox.reports().isEmpty(); }));
    QSet<QString> sent;
    for (const QJsonValue& request : heartbeats())
        sent.insert(request[u"body"_s][u"report_id"_s].toString());
    EXPECT_EQ(sent, idsOf(saved));
}

TEST(OutboxWithoutKeyring, Child) {
    if (ChildProcess::mode() != u"outbox-without-keyring")
        GTEST_SKIP() << "runs only as a child of the keyring launch test";
    Api api;
    api.setBackendUrl(closedPortUrl());
    api.setSupportsHeartbeatReceipts(true);
    ManualScheduler scheduler;
    UsageOutbox outbox(api, qEnvironmentVariable("ORVANTA_OUTBOX_PATH"), 5);
    const qsizetype loaded = outbox.reports().size();
    outbox.enqueue(u"child-token"_s, u"no-keyring"_s, 30, kNeverSent, {});
    waitUntil([&] { return outbox.isRetryPending(); });
    scheduler.advance(UsageOutbox::kSaveRetry);
    waitUntil([&] { return !outbox.isSending(); });
    const QJsonObject report{{u"loaded"_s, loaded}, {u"queued"_s, outbox.reports().size()}};
    std::printf("OUTBOX_WITHOUT_KEYRING %s\n",
                QJsonDocument(report).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
}

// A child saves in a loop and is killed at a random moment; what it leaves must load as the queue before or
// after the save that was cut short, and every file it created must be owner-only.
TEST_F(UsageOutboxTest, KilledWhileSavingNeverLeavesATornFile) {
    for (int round = 0; round < 5; ++round) {
        const QString roundPath = folder.path() + u"/round-%1/Orvanta/usage-outbox.json"_s.arg(round);
        QProcessEnvironment environment = ChildProcess::environment(u"outbox-save-loop"_s);
        environment.insert(u"ORVANTA_OUTBOX_PATH"_s, roundPath);
        QProcess child;
        ChildProcess::start(child, u"OutboxSaveLoop.Child"_s, environment);
        const int target = QRandomGenerator::global()->bounded(3, 40);
        QByteArray output;
        ASSERT_TRUE(waitUntil([&] {
            output += child.readAllStandardOutput();
            return output.count("SAVING ") >= target || child.state() == QProcess::NotRunning;
        }));
        ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
        child.waitForFinished(10000);
        output += child.readAllStandardOutput();
        const qsizetype started = output.count("SAVING ");
        ASSERT_GE(started, target) << child.readAllStandardError().toStdString();

        const QDir roundFolder = QFileInfo(roundPath).absoluteDir();
        for (const QFileInfo& entry : roundFolder.entryInfoList(QDir::Files | QDir::Hidden)) {
            EXPECT_EQ(static_cast<int>(entry.permissions() & 0x7777),
                      static_cast<int>(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                       QFileDevice::ReadUser | QFileDevice::WriteUser))
                << entry.fileName().toStdString();
        }
        const QList<UsageReport> loaded = UsageOutbox(api, roundPath, 5).reports();
        EXPECT_TRUE(loaded.size() == started || loaded.size() == started - 1)
            << "round " << round << ": " << loaded.size() << " of " << started;
        for (qsizetype i = 0; i < loaded.size(); ++i)
            EXPECT_EQ(loaded[i].sessionRef, u"s%1"_s.arg(i));
    }
}

TEST(OutboxSaveLoop, Child) {
    if (ChildProcess::mode() != u"outbox-save-loop")
        GTEST_SKIP() << "runs only as a child of the crash test";
    ::umask(0);
    Api api;
    api.setBackendUrl(closedPortUrl());
    api.setSupportsHeartbeatReceipts(true);
    ManualScheduler scheduler;
    UsageOutbox outbox(api, qEnvironmentVariable("ORVANTA_OUTBOX_PATH"), 5);
    for (int i = 0; i < 100000; ++i) {
        std::printf("SAVING %d\n", i);
        std::fflush(stdout);
        outbox.enqueue(u"child-token"_s, u"s%1"_s.arg(i), 1, kNeverSent, {});
    }
}

TEST_F(UsageOutboxTest, FullDiskKeepsThePreviousFileAndTheQueue) {
    const QString mountPoint = folder.path() + u"/tiny"_s;
    ASSERT_TRUE(QDir().mkpath(mountPoint));
    const QByteArray mountPath = QFile::encodeName(mountPoint);
    const bool mounted = ::mount("tmpfs", mountPath.constData(), "tmpfs", 0, "size=16k,mode=0700") == 0;
    const int mountError = errno;
    const QString tinyPath = mountPoint + u"/Orvanta/usage-outbox.json"_s;

    api.setBackendUrl(closedPortUrl());
    UsageOutbox outbox(api, tinyPath, 5);
    outbox.enqueue(token, u"run-a"_s, 30, qwen, {});
    ASSERT_TRUE(waitUntil([&] { return outbox.isRetryPending(); }));
    const QByteArray before = fileBytes(tinyPath);
    ASSERT_TRUE(before.startsWith("OVQ1"));

    rlimit previousLimit{};
    if (mounted) {
        // Fill the file system so that no new version of the file fits.
        QFile filler(mountPoint + u"/filler"_s);
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray block(512, 'x');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
        filler.close();
    } else {
        // Without the right to mount (not root), a file-size limit makes the write fail the same way.
        std::fprintf(stderr, "tmpfs mount not possible (%s); using RLIMIT_FSIZE\n",
                     std::strerror(mountError));
        Log::flush();
        ::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &previousLimit);
        rlimit tiny = previousLimit;
        tiny.rlim_cur = static_cast<rlim_t>(before.size());
        ::setrlimit(RLIMIT_FSIZE, &tiny);
    }
    outbox.enqueue(token, u"run-a"_s, 2000, qwen, {});
    if (!mounted)
        ::setrlimit(RLIMIT_FSIZE, &previousLimit);

    EXPECT_EQ(fileBytes(tinyPath), before);
    EXPECT_EQ(outbox.reports().size(), 1 + 17);
    EXPECT_TRUE(QDir(QFileInfo(tinyPath).absolutePath()).entryList({u"*.tmp-*"_s}, QDir::Files).isEmpty());
    if (mounted) {
        EXPECT_TRUE(logText().contains(u"\"heartbeat_queue_save_failed\""_s));
        ASSERT_EQ(::umount2(mountPath.constData(), MNT_DETACH), 0);
    }
}

} // namespace

namespace {

TEST(OutboxCodec, RoundTripsAnyText) {
    const QString texts[] = {u""_s,
                             u"plain"_s,
                             u"quote \" and backslash \\"_s,
                             u"line\nfeed\ttab\u0001"_s,
                             u"日本語 · émoji 🎧"_s,
                             u"\u2028\u007f"_s};
    QList<UsageReport> reports;
    for (const QString& text : texts)
        reports.append(UsageReport{text, text, text, 7, {{text, text, text}}, true});
    const QByteArray encoded = OutboxCodec::encode(reports);
    QJsonParseError error;
    QJsonDocument::fromJson(encoded, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << encoded.toStdString();
    EXPECT_EQ(OutboxCodec::decode(encoded), reports);
    EXPECT_EQ(OutboxCodec::encode({}), QByteArray("[]"));
}

} // namespace

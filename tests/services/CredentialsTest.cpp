#include "services/Credentials.h"

#include "Await.h"
#include "ChildProcess.h"
#include "ManualScheduler.h"
#include "PrivateKeyring.h"
#include "QtPrinting.h"
#include "TestEnvironment.h"
#include "services/Api.h"
#include "services/CredentialVault.h"
#include "services/OutboxCodec.h"
#include "services/SealedBox.h"
#include "services/UsageOutbox.h"
#include "support/Log.h"
#include "support/Paths.h"
#include "support/Settings.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>
#include <libsecret/secret.h>

using namespace Qt::StringLiterals;

namespace {

const SecretSchema* testSchema() {
    static const SecretSchema made = {"orvanta.desktop.session",
                                      SECRET_SCHEMA_DONT_MATCH_NAME,
                                      {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                       {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                       {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                      0,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr};
    return &made;
}

int itemCount(const char* account) {
    GList* items = secret_password_search_sync(testSchema(), SECRET_SEARCH_ALL, nullptr, nullptr, "service",
                                               "orvanta.desktop.session", "account", account, nullptr);
    const int count = static_cast<int>(g_list_length(items));
    g_list_free_full(items, g_object_unref);
    return count;
}

class CredentialsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ORVANTA_REQUIRE_SECRET_SERVICE();
        Credentials::setToken(std::nullopt);
    }
};

TEST_F(CredentialsTest, TokenRoundTripsThroughTheKeyringOnly) {
    Credentials::setToken(u"token-round-trip"_s);
    EXPECT_EQ(Credentials::token(), u"token-round-trip"_s);
    EXPECT_EQ(CredentialVault::read(u"access_token"_s), u"token-round-trip"_s);
    QFile settings(Settings::fileName());
    if (settings.open(QIODevice::ReadOnly)) {
        EXPECT_FALSE(settings.readAll().contains("token-round-trip"));
    }
    Credentials::setToken(std::nullopt);
    EXPECT_FALSE(Credentials::token());
}

TEST_F(CredentialsTest, MigratesTheLegacyPreferenceOnce) {
    Settings::set(Credentials::kLegacyTokenKey, u"legacy-token"_s);
    EXPECT_EQ(Credentials::token(), u"legacy-token"_s);
    EXPECT_FALSE(Settings::contains(Credentials::kLegacyTokenKey));
    EXPECT_EQ(CredentialVault::read(u"access_token"_s), u"legacy-token"_s);
    EXPECT_EQ(Credentials::token(), u"legacy-token"_s);
}

TEST_F(CredentialsTest, ClearKeepsTheEmailAndTheOutboxKey) {
    Log::start();
    Credentials::setEmail(u"eve@example.org"_s);
    ASSERT_TRUE(CredentialVault::write(u"outbox-key"_s, u"usage_queue_key"_s));
    Credentials::setToken(u"to-be-cleared"_s);
    Credentials::clear();
    EXPECT_FALSE(Credentials::token());
    EXPECT_EQ(Credentials::email(), u"eve@example.org"_s);
    EXPECT_EQ(CredentialVault::read(u"usage_queue_key"_s), u"outbox-key"_s);
    Log::flush();
    QFile log(Paths::logFile());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("\"logged_out\""));
}

TEST_F(CredentialsTest, VaultAddsThenUpdatesOneItemAndRefusesNonUtf8Data) {
    EXPECT_EQ(itemCount("vault-test"), 0);
    ASSERT_TRUE(CredentialVault::write(u"first"_s, u"vault-test"_s));
    ASSERT_TRUE(CredentialVault::write(u"second"_s, u"vault-test"_s));
    EXPECT_EQ(itemCount("vault-test"), 1);
    EXPECT_EQ(CredentialVault::read(u"vault-test"_s), u"second"_s);
    EXPECT_FALSE(CredentialVault::read(u"missing-account"_s));

    SecretValue* binary = secret_value_new("\xff\xfe\xfd", 3, "application/octet-stream");
    ASSERT_TRUE(secret_password_store_binary_sync(testSchema(), SECRET_COLLECTION_DEFAULT, "binary", binary,
                                                  nullptr, nullptr, "service", "orvanta.desktop.session",
                                                  "account", "binary-test", nullptr));
    secret_value_unref(binary);
    EXPECT_FALSE(CredentialVault::read(u"binary-test"_s));
}

// The token as the keyring holds it, asked with the desktop's own tool; nothing when there is none.
// `address` picks another session bus than this process's.
std::optional<QString> storedToken(const QString& address = {}) {
    QProcess tool;
    if (!address.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, address);
        tool.setProcessEnvironment(environment);
    }
    tool.start(u"secret-tool"_s,
               {u"lookup"_s, u"service"_s, u"orvanta.desktop.session"_s, u"account"_s, u"access_token"_s});
    if (!tool.waitForFinished(10000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(tool.readAllStandardOutput());
}

// The keyring stops answering for 3 s (SIGSTOP): the user stays signed in meanwhile, the keyring is used
// again once it answers, and a sign-out made meanwhile still removes the stored token.
TEST_F(CredentialsTest, KeyringPausedForThreeSecondsIsUsedAgainAndSignOutStillRemovesTheToken) {
    PrivateKeyring* keyring = PrivateKeyring::processKeyring();
    ASSERT_TRUE(keyring);
    ManualScheduler scheduler;
    Credentials::setToken(u"paused-token"_s);
    ASSERT_EQ(storedToken(), u"paused-token"_s);

    QElapsedTimer paused;
    paused.start();
    keyring->freeze();
    EXPECT_EQ(Credentials::token(), u"paused-token"_s);
    EXPECT_EQ(Credentials::token(), u"paused-token"_s);
    // The backend is told with this token; the keyring does not take the removal yet.
    Credentials::clear();
    EXPECT_FALSE(Credentials::token());
    EXPECT_LT(paused.elapsed(), 3000) << "a silent keyring held the caller up";
    QThread::msleep(static_cast<unsigned long>(std::max<qint64>(0, 3000 - paused.elapsed())));
    keyring->thaw();

    // Readable again: no call gave up on the keyring for good.
    ASSERT_TRUE(waitUntil([] { return CredentialVault::read(u"access_token"_s).has_value(); }));
    EXPECT_EQ(storedToken(), u"paused-token"_s);
    EXPECT_FALSE(Credentials::token()) << "a signed-out token came back";
    EXPECT_TRUE(Settings::contains(Credentials::kRemovalOwedKey));
    scheduler.advance(Credentials::kRemovalRetry);
    EXPECT_FALSE(Settings::contains(Credentials::kRemovalOwedKey));
    EXPECT_EQ(storedToken(), std::nullopt);
    EXPECT_FALSE(Credentials::token());
    EXPECT_EQ(scheduler.pendingCount(), 0);
}

// Each keyring situation runs in its own process: libsecret keeps its session bus for the process.
struct KeyringCase {
    const char* name;
    bool answers;
    bool tokenInVault;
    // What the outbox does with an existing file when it saves: "sealed", "removed" or "unchanged".
    const char* outboxFile;
};

void PrintTo(const KeyringCase& entry, std::ostream* out) {
    *out << entry.name;
}

class KeyringTableTest : public ::testing::TestWithParam<KeyringCase> {};

TEST_P(KeyringTableTest, GivesAClearStateWithinFiveSeconds) {
    const KeyringCase& entry = GetParam();
    const QString name = QString::fromLatin1(entry.name);
    QProcessEnvironment environment = ChildProcess::environment(u"keyring-probe"_s);
    environment.remove(u"DISPLAY"_s);
    PrivateKeyring keyring;
    if (name == u"NoSessionBus") {
        environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, u"unix:path=/nonexistent/orvanta-no-bus"_s);
    } else {
        const QString failure =
            keyring.start(name == u"BusWithoutSecretService" ? PrivateKeyring::Kind::busOnly
                                                             : PrivateKeyring::Kind::keyring);
        ASSERT_TRUE(failure.isEmpty()) << failure;
        environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, keyring.address());
        if (name == u"LockedCollection") {
            ASSERT_TRUE(keyring.lockCollection());
        }
        if (name == u"SilentService")
            keyring.freeze();
    }
    QProcess child;
    ChildProcess::start(child, u"KeyringProbe.Child"_s, environment);
    ASSERT_TRUE(child.waitForFinished(60000));
    const QByteArray output = child.readAllStandardOutput();
    const QJsonObject report = ChildProcess::report(output, "KEYRING_PROBE ");
    ASSERT_FALSE(report.isEmpty()) << output.toStdString() << child.readAllStandardError().toStdString();

    EXPECT_LT(report[u"elapsed_ms"_s].toInteger(), 5000);
    EXPECT_EQ(report[u"answers"_s].toBool(), entry.answers);
    EXPECT_TRUE(report[u"legacy_read_twice"_s].toBool());
    EXPECT_EQ(report[u"legacy_kept"_s].toBool(), !entry.tokenInVault);
    EXPECT_TRUE(report[u"token_readable"_s].toBool());
    EXPECT_EQ(report[u"token_in_vault"_s].toBool(), entry.tokenInVault);
    EXPECT_FALSE(report[u"token_in_plain_text"_s].toBool());
    EXPECT_EQ(report[u"outbox_file"_s].toString(), QString::fromLatin1(entry.outboxFile));
}

INSTANTIATE_TEST_SUITE_P(Keyrings, KeyringTableTest,
                         ::testing::Values(KeyringCase{"NoSessionBus", false, false, "unchanged"},
                                           KeyringCase{"BusWithoutSecretService", false, false, "unchanged"},
                                           KeyringCase{"LockedCollection", true, false, "unchanged"},
                                           KeyringCase{"SilentService", false, false, "unchanged"},
                                           KeyringCase{"Unlocked", true, true, "sealed"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The child side of the keyring table; does nothing in a normal run.
TEST(KeyringProbe, Child) {
    if (ChildProcess::mode() != u"keyring-probe")
        GTEST_SKIP() << "runs only as a child of the keyring table";
    const QString legacy = u"legacy-token-4f1c"_s;
    const QString token = u"probe-token-9a7e"_s;
    QElapsedTimer clock;
    clock.start();

    QJsonObject report;
    report.insert(u"answers"_s,
                  CredentialVault::lookup(u"access_token"_s).status != CredentialVault::Status::unavailable);
    Settings::set(Credentials::kLegacyTokenKey, legacy);
    report.insert(u"legacy_read_twice"_s, Credentials::token() == legacy && Credentials::token() == legacy);
    report.insert(u"legacy_kept"_s, Settings::contains(Credentials::kLegacyTokenKey));
    Credentials::setToken(token);
    report.insert(u"token_readable"_s, Credentials::token() == token);
    report.insert(u"token_in_vault"_s, CredentialVault::read(u"access_token"_s) == token);

    const QString outboxPath = Paths::dataFolder() + u"/usage-outbox.json"_s;
    QDir().mkpath(Paths::dataFolder());
    QFile existing(outboxPath);
    existing.open(QIODevice::WriteOnly);
    existing.write("previous");
    existing.close();
    Api api;
    api.setBackendUrl(QUrl(u"http://127.0.0.1:9"_s));
    api.setSupportsHeartbeatReceipts(true);
    {
        UsageOutbox outbox(api, outboxPath, 5);
        outbox.enqueue(token, u"probe"_s, 10, {}, {});
        waitUntil([&] { return !outbox.isSending(); });
    }
    QFile saved(outboxPath);
    QString state = u"removed"_s;
    if (saved.open(QIODevice::ReadOnly))
        state = saved.readAll() == "previous" ? u"unchanged"_s : u"sealed"_s;
    report.insert(u"outbox_file"_s, state);
    report.insert(u"elapsed_ms"_s, clock.elapsed());

    Log::flush();
    bool plain = false;
    QDirIterator files(QDir::homePath(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(token.toUtf8()))
            plain = true;
    }
    report.insert(u"token_in_plain_text"_s, plain);
    std::printf("KEYRING_PROBE %s\n", QJsonDocument(report).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
}

// Stores an item through the desktop's own tool on the bus at `address`.
bool storeWithTool(const QString& address, const QString& account, const QByteArray& secret) {
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, address);
    tool.setProcessEnvironment(environment);
    tool.start(u"secret-tool"_s, {u"store"_s, u"--label=Orvanta"_s, u"service"_s,
                                  u"orvanta.desktop.session"_s, u"account"_s, account});
    tool.write(secret);
    tool.closeWriteChannel();
    return tool.waitForFinished(10000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

// A locked keyring reports a stored item as missing. Neither a sign-out nor the outbox may take that for
// "nothing there": the token's removal waits for the unlock, and so does the saved queue.
TEST(LockedKeyring, SignOutAndTheSavedQueueWaitForTheUnlock) {
    PrivateKeyring keyring;
    const QString failure = keyring.start(PrivateKeyring::Kind::keyring);
    ASSERT_TRUE(failure.isEmpty()) << failure;
    const std::optional<QByteArray> key = SealedBox::randomBytes(SealedBox::kKeyBytes);
    ASSERT_TRUE(key);
    ASSERT_TRUE(storeWithTool(keyring.address(), u"access_token"_s, "locked-token"));
    ASSERT_TRUE(storeWithTool(keyring.address(), u"usage_queue_key"_s, key->toBase64()));
    QTemporaryDir folder;
    const QString path = folder.path() + u"/usage-outbox.json"_s;
    const QList<UsageReport> saved{{u"0C6B1E0A-6A55-4F64-9D43-5C0E3C0B4A11"_s, u"t"_s, u"s"_s, 30, {}, true}};
    const QByteArray sealed =
        "OVQ1" + SealedBox::seal(OutboxCodec::encode(saved), *key).value_or(QByteArray());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(sealed);
    file.close();
    ASSERT_TRUE(keyring.lockCollection());

    QProcessEnvironment environment = ChildProcess::environment(u"locked-keyring"_s);
    environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, keyring.address());
    environment.insert(u"ORVANTA_OUTBOX_PATH"_s, path);
    QProcess child;
    ChildProcess::start(child, u"LockedKeyringProbe.Child"_s, environment);
    ASSERT_TRUE(child.waitForFinished(60000));
    const QByteArray output = child.readAllStandardOutput();
    const QJsonObject report = ChildProcess::report(output, "LOCKED_KEYRING ");
    ASSERT_FALSE(report.isEmpty()) << output.toStdString() << child.readAllStandardError().toStdString();
    EXPECT_TRUE(report[u"token_unavailable"_s].toBool());
    EXPECT_TRUE(report[u"removal_pending"_s].toBool());
    EXPECT_FALSE(report[u"token_after_sign_out"_s].toBool());
    EXPECT_EQ(report[u"loaded"_s].toInt(), 0);
    EXPECT_EQ(report[u"queued"_s].toInt(), 1);
    EXPECT_TRUE(report[u"saved_queue_waits"_s].toBool())
        << "the saved queue would be replaced after the unlock";
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), sealed);
}

// The child side of the locked keyring test; does nothing in a normal run.
TEST(LockedKeyringProbe, Child) {
    if (ChildProcess::mode() != u"locked-keyring")
        GTEST_SKIP() << "runs only as a child of the locked keyring test";
    ManualScheduler scheduler;
    Log::start();
    Api api;
    api.setBackendUrl(QUrl(u"http://127.0.0.1:9"_s));
    api.setSupportsHeartbeatReceipts(true);
    QJsonObject report;
    report.insert(u"token_unavailable"_s,
                  CredentialVault::lookup(u"access_token"_s).status == CredentialVault::Status::unavailable);
    Credentials::clear();
    report.insert(u"removal_pending"_s, scheduler.pendingCount() == 1);
    report.insert(u"token_after_sign_out"_s, Credentials::token().has_value());
    {
        UsageOutbox outbox(api, qEnvironmentVariable("ORVANTA_OUTBOX_PATH"), 5);
        report.insert(u"loaded"_s, outbox.reports().size());
        outbox.enqueue(u"child-token"_s, u"locked"_s, 30, {}, {});
        waitUntil([&] { return !outbox.isSending(); });
        scheduler.advance(UsageOutbox::kSaveRetry);
        waitUntil([&] { return !outbox.isSending(); });
        report.insert(u"queued"_s, outbox.reports().size());
    }
    Log::flush();
    QFile log(Paths::logFile());
    report.insert(u"saved_queue_waits"_s,
                  log.open(QIODevice::ReadOnly) && log.readAll().contains("\"heartbeat_queue_locked\""));
    std::printf("LOCKED_KEYRING %s\n", QJsonDocument(report).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
}

// Signs out in a child whose keyring never answers, then launches a second child once it answers again:
// the second launch finishes the removal instead of signing the user in with the old token.
TEST(SignOutOwed, ANextLaunchFinishesTheRemoval) {
    PrivateKeyring keyring;
    const QString failure = keyring.start(PrivateKeyring::Kind::keyring);
    ASSERT_TRUE(failure.isEmpty()) << failure;
    ASSERT_TRUE(storeWithTool(keyring.address(), u"access_token"_s, "owed-token"));
    QTemporaryDir config;
    auto launch = [&](const char* phase) {
        QProcessEnvironment environment = ChildProcess::environment(u"sign-out-owed"_s);
        environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, keyring.address());
        environment.insert(u"ORVANTA_SHARED_CONFIG"_s, config.path());
        environment.insert(u"ORVANTA_PHASE"_s, QString::fromLatin1(phase));
        QProcess child;
        ChildProcess::start(child, u"SignOutOwedProbe.Child"_s, environment);
        if (!child.waitForFinished(60000))
            return QJsonObject();
        return ChildProcess::report(child.readAllStandardOutput(), "SIGN_OUT_OWED ");
    };

    keyring.freeze();
    const QJsonObject signedOut = launch("sign-out");
    keyring.thaw();
    ASSERT_FALSE(signedOut.isEmpty());
    EXPECT_TRUE(signedOut[u"removal_owed"_s].toBool());
    EXPECT_EQ(storedToken(keyring.address()), u"owed-token"_s);

    const QJsonObject relaunched = launch("relaunch");
    ASSERT_FALSE(relaunched.isEmpty());
    EXPECT_FALSE(relaunched[u"signed_in"_s].toBool()) << "the signed-out token signed the user in again";
    EXPECT_FALSE(relaunched[u"removal_owed"_s].toBool());
    EXPECT_EQ(storedToken(keyring.address()), std::nullopt);
}

// The child side of the owed sign-out test; does nothing in a normal run.
TEST(SignOutOwedProbe, Child) {
    if (ChildProcess::mode() != u"sign-out-owed")
        GTEST_SKIP() << "runs only as a child of the owed sign-out test";
    // Both launches share their preferences, as two launches of the application do.
    qputenv("XDG_CONFIG_HOME", qgetenv("ORVANTA_SHARED_CONFIG"));
    ManualScheduler scheduler;
    QJsonObject report;
    if (qEnvironmentVariable("ORVANTA_PHASE") == u"sign-out")
        Credentials::clear();
    else
        report.insert(u"signed_in"_s, Credentials::token().has_value());
    report.insert(u"removal_owed"_s, Settings::contains(Credentials::kRemovalOwedKey));
    std::printf("SIGN_OUT_OWED %s\n", QJsonDocument(report).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
}

} // namespace

// Own-key mode's backend inside the application, against the fake engine provider: the key checks the first
// panel shows, minting and counting usage through the application's own API client with no socket of its
// own, the monthly limit, and the keys' life in the Secret Service.
#include "../services/Await.h"
#include "FakeProvider.h"
#include "TestEnvironment.h"
#include "services/Api.h"
#include "services/CredentialVault.h"
#include "services/EmbeddedBackend.h"
#include "services/EngineKeyCheck.h"
#include "services/EngineKeys.h"
#include "services/OwnKeyVoices.h"
#include "support/Localization.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
// Points the embedded backend's provider addresses at `url` for one test.
class ProviderAddress {
public:
    explicit ProviderAddress(const QUrl& url) { qputenv("ORVANTA_PROVIDER_URL", url.toString().toUtf8()); }
    ~ProviderAddress() { qunsetenv("ORVANTA_PROVIDER_URL"); }
};

QUrl closedPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return QUrl(u"http://127.0.0.1:%1"_s.arg(probe.serverPort()));
}

EngineKeys::Keys keys(const char* gemini, const char* dashscope) {
    EngineKeys::Keys made;
    made.gemini = QString::fromLatin1(gemini);
    made.dashscope = QString::fromLatin1(dashscope);
    return made;
}

QString apiErrorCode(const std::function<void()>& call) {
    try {
        call();
    } catch (const ApiError& error) {
        return error.code().value_or(u"transport"_s);
    }
    return {};
}
} // namespace

TEST(OwnKeyTest, KeyProblemsAreWordedForTheWindow) {
    struct Case {
        const char* name;
        EngineKeys::Keys keys;
        bool temporaryKeys;
        QString refuseSetup;
        bool providerUp;
        QString expectedKey; // empty: the key works
    };
    const Case cases[] = {
        {"gemini key works", keys(FakeProvider::kGeminiKey, ""), true, {}, true, {}},
        {"dashscope key works", keys("", FakeProvider::kQwenKey), true, {}, true, {}},
        {"invalid gemini key", keys("AIza-not-a-key", ""), true, {}, true, u"own_key_invalid"_s},
        {"invalid dashscope key", keys("", "sk-wrong"), true, {}, true, u"own_key_invalid"_s},
        {"region without temporary keys",
         keys("", FakeProvider::kQwenKey),
         false,
         {},
         true,
         u"own_key_no_temporary"_s},
        {"model the key cannot use", keys(FakeProvider::kGeminiKey, ""), true,
         u"models/gemini-3.5-live-translate-preview is not found for API version v1alpha"_s, true,
         u"own_key_model"_s},
        {"no network",
         keys(FakeProvider::kGeminiKey, FakeProvider::kQwenKey),
         true,
         {},
         false,
         u"own_key_unreachable"_s},
        {"no key", keys("", ""), true, {}, true, u"own_key_missing"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeProvider provider;
        provider.setTemporaryKeysOffered(c.temporaryKeys);
        if (!c.refuseSetup.isEmpty())
            provider.refuseNextSetup(c.refuseSetup);
        const ProviderAddress address(c.providerUp ? provider.url() : closedPort());
        const QString message = await(EngineKeyCheck::run(c.keys));
        EXPECT_EQ(message, c.expectedKey.isEmpty() ? QString() : L(c.expectedKey));
    }
}

TEST(OwnKeyTest, TheEmbeddedBackendMintsAndCountsTimeUpToTheMonthlyLimit) {
    FakeProvider provider;
    const ProviderAddress address(provider.url());
    QTemporaryDir folder;
    const QString storePath = folder.filePath(u"private/own-key-usage.json"_s);
    const EngineKeys::Keys userKeys = keys(FakeProvider::kGeminiKey, FakeProvider::kQwenKey);
    {
        EmbeddedBackend backend(userKeys, storePath);
        Api::setEmbedded(&backend);
        const QString token = backend.sessionToken();
        const VoiceConfig config = await(Api::config());
        ASSERT_TRUE(config.lanes.contains(u"gemini"_s));
        ASSERT_TRUE(config.lanes.contains(u"qwen"_s));
        EXPECT_EQ(config.lanes.value(u"qwen"_s).model, u"qwen3-livetranslate-flash-realtime"_s);

        for (const QString& engine : {u"gemini"_s, u"qwen"_s}) {
            SCOPED_TRACE(engine.toStdString());
            const MintedSession minted =
                await(Api::createSession(token, engine, u"en"_s, u"es"_s, u"inbound"_s));
            EXPECT_EQ(minted.wsUrl.port(), provider.url().port());
            // A short-lived credential, never the user's key.
            EXPECT_FALSE(minted.accessToken.isEmpty());
            EXPECT_NE(minted.accessToken, userKeys.gemini);
            EXPECT_NE(minted.accessToken, userKeys.dashscope);
        }
        const MintedSession lane =
            await(Api::createSession(token, u"gemini"_s, u"en"_s, u"es"_s, u"inbound"_s));
        const QList<Api::LaneUsage> lanes{{lane.laneRef, u"gemini"_s, u"inbound"_s}};
        await(Api::heartbeat(token, u"run-1"_s, 30, lanes, u"report-1"_s));
        // Sent again after a lost answer: counted once.
        await(Api::heartbeat(token, u"run-1"_s, 30, lanes, u"report-1"_s));
        Api::Profile profile = await(Api::profile(token));
        ASSERT_TRUE(profile.usage);
        EXPECT_EQ(profile.usage->secondsToday, 30);
        EXPECT_EQ(profile.usage->secondsThisMonth, 30);
        EXPECT_FALSE(profile.usage->monthlyLimitMinutes);

        ASSERT_TRUE(backend.store().setMonthlyLimitMinutes(1));
        await(Api::heartbeat(token, u"run-1"_s, 30, lanes, u"report-2"_s));
        EXPECT_EQ(apiErrorCode([&] { await(Api::heartbeat(token, u"run-1"_s, 15, lanes, u"report-3"_s)); }),
                  u"usage_limit_reached"_s);
        EXPECT_EQ(apiErrorCode(
                      [&] { await(Api::createSession(token, u"qwen"_s, u"en"_s, u"es"_s, u"inbound"_s)); }),
                  u"usage_limit_reached"_s);
        // Only this run's token signs in.
        EXPECT_EQ(apiErrorCode([&] { await(Api::profile(u"guessed"_s)); }), u"login_expired"_s);
        Api::setEmbedded(nullptr);
    }
    // The next run reads what this one counted.
    EmbeddedBackend restarted(userKeys, storePath);
    Api::setEmbedded(&restarted);
    const Api::Profile profile = await(Api::profile(restarted.sessionToken()));
    Api::setEmbedded(nullptr);
    ASSERT_TRUE(profile.usage);
    EXPECT_EQ(profile.usage->secondsThisMonth, 60);
    EXPECT_EQ(profile.usage->monthlyLimitMinutes, 1);

    const QFileInfo file(storePath);
    // The user, group and other bits (Qt's "user" flags are the owner's rights as seen by this user).
    EXPECT_EQ(file.permissions() & 0x0FFF, QFile::ReadUser | QFile::WriteUser);
    EXPECT_EQ(QFileInfo(file.absolutePath()).permissions() & 0x0FFF,
              QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
    QFile content(storePath);
    ASSERT_TRUE(content.open(QIODevice::ReadOnly));
    const QByteArray stored = content.readAll();
    EXPECT_FALSE(stored.contains(FakeProvider::kGeminiKey));
    EXPECT_FALSE(stored.contains(FakeProvider::kQwenKey));
}

// The voice chosen for a lane reaches the next session's setup without a restart; one the lane's model does
// not list is not kept, and "Default" leaves the model's own.
TEST(OwnKeyTest, TheChosenVoiceReachesTheNextSetup) {
    FakeProvider provider;
    const ProviderAddress address(provider.url());
    QTemporaryDir folder;
    EmbeddedBackend backend(keys(FakeProvider::kGeminiKey, FakeProvider::kQwenKey),
                            folder.filePath(u"usage.json"_s));
    Api::setEmbedded(&backend);
    const auto setupVoice = [&](const QString& engine) {
        const QJsonObject setup =
            await(Api::createSession(backend.sessionToken(), engine, u"en"_s, u"es"_s, u"inbound"_s))
                .setupPayload;
        return engine == u"qwen" ? setup[u"session"_s][u"voice"_s].toString()
                                 : setup[u"setup"_s][u"generationConfig"_s][u"speechConfig"_s]
                                        [u"voiceConfig"_s][u"prebuiltVoiceConfig"_s][u"voiceName"_s]
                                            .toString();
    };
    const struct {
        const char* lane;
        const char* chosen;
        const char* inSetup;
    } cases[] = {
        {"qwen", "Nofish", "Nofish"}, {"qwen", "Puck", "Cherry"}, // not a Qwen voice: Model Studio's default
        {"qwen", "", "Cherry"},       {"gemini", "Charon", "Charon"},
        {"gemini", "", ""}, // no speechConfig: the model mirrors the speaker
    };
    for (const auto& c : cases) {
        const QString lane = QString::fromLatin1(c.lane);
        SCOPED_TRACE(std::string(c.lane) + " " + c.chosen);
        OwnKeyVoices::choose(lane, OwnKeyVoices::modelOf(lane), QString::fromLatin1(c.chosen));
        EXPECT_EQ(setupVoice(lane), QString::fromLatin1(c.inSetup));
    }
    EXPECT_TRUE(OwnKeyVoices::offered(u"gemini"_s).contains(u"Charon"_s));
    EXPECT_EQ(OwnKeyVoices::offered(u"qwen"_s).first(), u"Cherry"_s);
    Api::setEmbedded(nullptr);
}

TEST(OwnKeyTest, KeysLiveInTheSecretServiceUntilForgotten) {
    ORVANTA_REQUIRE_SECRET_SERVICE();
    const auto secretToolFinds = [](const QString& account) {
        QProcess tool;
        tool.start(u"secret-tool"_s,
                   {u"search"_s, u"service"_s, u"orvanta.desktop.session"_s, u"account"_s, account});
        tool.waitForFinished(10'000);
        // Attributes go to standard error; the item's label names its account.
        return tool.readAllStandardOutput().contains("label = Orvanta (" + account.toUtf8() + ")");
    };
    EngineKeys::Keys saved = keys(FakeProvider::kGeminiKey, FakeProvider::kQwenKey);
    saved.region = u"cn"_s;
    ASSERT_EQ(EngineKeys::save(saved), EngineKeys::Kept::keyring);
    EXPECT_EQ(EngineKeys::load(), saved);
    EXPECT_TRUE(secretToolFinds(EngineKeys::kGeminiAccount));
    EXPECT_TRUE(secretToolFinds(EngineKeys::kDashScopeAccount));
    // The server way's token is another item and stays.
    ASSERT_TRUE(CredentialVault::write(u"server-token"_s));

    EXPECT_TRUE(EngineKeys::forget());
    EXPECT_FALSE(EngineKeys::load());
    EXPECT_FALSE(secretToolFinds(EngineKeys::kGeminiAccount));
    EXPECT_FALSE(secretToolFinds(EngineKeys::kDashScopeAccount));
    EXPECT_EQ(CredentialVault::read(CredentialVault::kTokenAccount), u"server-token"_s);
    CredentialVault::clear();
}

// Own-key mode's backend inside the application, against the fake engine provider: the key checks the first
// panel shows, minting and counting usage through the application's own API client with no socket of its
// own, the monthly limit, and the keys' life in the Secret Service.
#include "../services/Await.h"
#include "EventLoopWait.h"
#include "FakeProvider.h"
#include "TestEnvironment.h"
#include "services/Account.h"
#include "services/Api.h"
#include "services/CredentialVault.h"
#include "services/Credentials.h"
#include "services/EngineKeyCheck.h"
#include "services/EngineKeys.h"
#include "services/OwnKeyMode.h"
#include "services/OwnKeyVoices.h"
#include "support/Localization.h"
#include "translation/TranslationSession.h"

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

EngineKeys::Keys openaiKey(const char* key) {
    EngineKeys::Keys made;
    made.openai = QString::fromLatin1(key);
    return made;
}

// What one session reports: its closed turns as "source|target".
class SessionListener final : public TranslationSessionDelegate {
public:
    bool ready = false;
    QStringList turns;
    QStringList failures;
    qsizetype audioBytes = 0;

    void sessionDidBecomeReady(TranslationSession*) override { ready = true; }
    void sessionDidProduceAudio(TranslationSession*, const QByteArray& pcm) override {
        audioBytes += pcm.size();
    }
    void sessionDidTranscribeSource(TranslationSession*, const QString& text, bool) override {
        m_source = text;
    }
    void sessionDidTranscribeTarget(TranslationSession*, const QString& text, bool isFinal) override {
        if (isFinal)
            turns.append(m_source + u'|' + text);
    }
    void sessionDidUpdateTargetSnapshot(TranslationSession*, const QString&) override {}
    void sessionDidDetect(TranslationSession*, const QString&, const QString&) override {}
    void sessionDidFail(TranslationSession*, const QString& reason) override { failures.append(reason); }
    void sessionWillGoAway(TranslationSession*, std::optional<double>) override {}
    void sessionWasInterrupted(TranslationSession*) override {}

private:
    QString m_source;
};

// A fake provider for the embedded backend, a private usage store and the user's two keys.
struct OwnKeyRig {
    FakeProvider provider;
    const ProviderAddress address{provider.url()};
    QTemporaryDir folder;
    const QString storePath = folder.filePath(u"private/own-key-usage.json"_s);
    const EngineKeys::Keys userKeys = keys(FakeProvider::kGeminiKey, FakeProvider::kQwenKey);
};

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
        std::optional<int> openAiRefusal{};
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
        {"openai key works", openaiKey(FakeProvider::kOpenAiKey), true, {}, true, {}},
        {"invalid openai key", openaiKey("sk-proj-wrong"), true, {}, true, u"own_key_invalid"_s},
        {"openai region refused",
         openaiKey(FakeProvider::kOpenAiKey),
         true,
         {},
         true,
         u"own_key_region_refused"_s,
         403},
        {"openai rate limited",
         openaiKey(FakeProvider::kOpenAiKey),
         true,
         {},
         true,
         u"own_key_rate_limited"_s,
         429},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeProvider provider;
        provider.setTemporaryKeysOffered(c.temporaryKeys);
        if (!c.refuseSetup.isEmpty())
            provider.refuseNextSetup(c.refuseSetup);
        provider.refuseOpenAiMints(c.openAiRefusal);
        const ProviderAddress address(c.providerUp ? provider.url() : closedPort());
        const QString message = await(EngineKeyCheck::run(c.keys));
        EXPECT_EQ(message, c.expectedKey.isEmpty() ? QString() : L(c.expectedKey));
    }
}

// Both are a 429 from OpenAI; only the error's code tells a spent quota from a rate limit.
TEST(OwnKeyTest, ASpentQuotaIsToldApartFromARateLimit) {
    const std::pair<const char*, QString> rows[] = {
        {"openai client secret service: 429 insufficient_quota: You exceeded your current quota",
         u"own_key_no_credit"_s},
        {"openai client secret service: 429 rate_limit_exceeded: Rate limit reached",
         u"own_key_rate_limited"_s},
    };
    for (const auto& [failure, expected] : rows) {
        EngineCheck::Result result;
        result.lane = u"openai"_s;
        result.failure = QString::fromLatin1(failure);
        EXPECT_EQ(EngineKeyCheck::messageFor(EngineCheck::problemOf(result)), L(expected)) << failure;
    }
}

// With only an OpenAI key the one line is OpenAI's: its session opens with the minted client secret (never
// the key), the words still held come back on the finish, and its time is counted as any line's.
TEST(OwnKeyTest, OnlyAnOpenAiKeyOpensItsLineTranslatesAndCountsTime) {
    FakeProvider provider;
    const ProviderAddress address(provider.url());
    QTemporaryDir folder;
    Api api;
    OwnKeyMode mode(api, folder.filePath(u"usage.json"_s));
    mode.start(openaiKey(FakeProvider::kOpenAiKey));
    const QString token = mode.sessionToken();
    const VoiceConfig config = await(api.config());
    // The catalogue's other lines are the fallback's, named by no model, so not offered.
    QStringList offered;
    for (auto lane = config.lanes.cbegin(); lane != config.lanes.cend(); ++lane) {
        if (!lane->model.isEmpty())
            offered.append(lane.key());
    }
    EXPECT_EQ(offered, QStringList{u"openai"_s});
    EXPECT_EQ(config.lanes.value(u"openai"_s).model, u"gpt-realtime-translate"_s);
    const MintedSession minted = await(api.createSession(token, u"openai"_s, u"en"_s, u"de"_s, u"inbound"_s));
    EXPECT_EQ(minted.engine, u"openai"_s);
    EXPECT_EQ(minted.inputSampleRate, 24000);
    EXPECT_FALSE(minted.accessToken.isEmpty());
    EXPECT_NE(minted.accessToken, QString::fromLatin1(FakeProvider::kOpenAiKey));

    auto listener = std::make_shared<SessionListener>();
    auto session = std::make_shared<TranslationSession>(u"inbound"_s, minted);
    session->setDelegate(listener);
    session->connect();
    ASSERT_TRUE(waitUntil([&] { return listener->ready; }));
    // 200 ms chunks of 24 kHz PCM16, fewer than the fake answers by itself.
    for (int chunk = 0; chunk < 3; ++chunk)
        session->send(QByteArray(4800 * 2, '\1'));
    bool done = false;
    session->finish([&] { done = true; });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_EQ(listener->turns, QStringList{u"Hello everyone.|Hallo zusammen."_s});
    EXPECT_GT(listener->audioBytes, 0);
    EXPECT_TRUE(listener->failures.isEmpty()) << listener->failures.join(u'\n').toStdString();

    const QList<Api::LaneUsage> lanes{{minted.laneRef, u"openai"_s, u"inbound"_s}};
    await(api.heartbeat(token, u"run-1"_s, 30, lanes, u"report-1"_s));
    const Api::Profile profile = await(api.profile(token));
    mode.stop();
    ASSERT_TRUE(profile.usage);
    EXPECT_EQ(profile.usage->secondsToday, 30);
}

TEST(OwnKeyTest, TheEmbeddedBackendMintsAndCountsTimeUpToTheMonthlyLimit) {
    const OwnKeyRig rig;
    Api api;
    {
        OwnKeyMode mode(api, rig.storePath);
        mode.start(rig.userKeys);
        const QString token = mode.sessionToken();
        const VoiceConfig config = await(api.config());
        ASSERT_TRUE(config.lanes.contains(u"gemini"_s));
        ASSERT_TRUE(config.lanes.contains(u"qwen"_s));
        EXPECT_EQ(config.lanes.value(u"qwen"_s).model, u"qwen3-livetranslate-flash-realtime"_s);

        for (const QString& engine : {u"gemini"_s, u"qwen"_s}) {
            SCOPED_TRACE(engine.toStdString());
            const MintedSession minted =
                await(api.createSession(token, engine, u"en"_s, u"es"_s, u"inbound"_s));
            EXPECT_EQ(minted.wsUrl.port(), rig.provider.url().port());
            // A short-lived credential, never the user's key.
            EXPECT_FALSE(minted.accessToken.isEmpty());
            EXPECT_NE(minted.accessToken, rig.userKeys.gemini);
            EXPECT_NE(minted.accessToken, rig.userKeys.dashscope);
        }
        const MintedSession lane =
            await(api.createSession(token, u"gemini"_s, u"en"_s, u"es"_s, u"inbound"_s));
        const QList<Api::LaneUsage> lanes{{lane.laneRef, u"gemini"_s, u"inbound"_s}};
        await(api.heartbeat(token, u"run-1"_s, 30, lanes, u"report-1"_s));
        // Sent again after a lost answer: counted once.
        await(api.heartbeat(token, u"run-1"_s, 30, lanes, u"report-1"_s));
        Api::Profile profile = await(api.profile(token));
        ASSERT_TRUE(profile.usage);
        EXPECT_EQ(profile.usage->secondsToday, 30);
        EXPECT_EQ(profile.usage->secondsThisMonth, 30);
        EXPECT_FALSE(profile.usage->monthlyLimitMinutes);

        ASSERT_TRUE(mode.setMonthlyLimitMinutes(1));
        await(api.heartbeat(token, u"run-1"_s, 30, lanes, u"report-2"_s));
        EXPECT_EQ(apiErrorCode([&] { await(api.heartbeat(token, u"run-1"_s, 15, lanes, u"report-3"_s)); }),
                  u"usage_limit_reached"_s);
        EXPECT_EQ(
            apiErrorCode([&] { await(api.createSession(token, u"qwen"_s, u"en"_s, u"es"_s, u"inbound"_s)); }),
            u"usage_limit_reached"_s);
        // Only this run's token signs in.
        EXPECT_EQ(apiErrorCode([&] { await(api.profile(u"guessed"_s)); }), u"login_expired"_s);
    }
    // The next run reads what this one counted.
    OwnKeyMode restarted(api, rig.storePath);
    restarted.start(rig.userKeys);
    const Api::Profile profile = await(api.profile(restarted.sessionToken()));
    restarted.stop();
    ASSERT_TRUE(profile.usage);
    EXPECT_EQ(profile.usage->secondsThisMonth, 60);
    EXPECT_EQ(profile.usage->monthlyLimitMinutes, 1);

    const QFileInfo file(rig.storePath);
    // The user, group and other bits (Qt's "user" flags are the owner's rights as seen by this user).
    EXPECT_EQ(file.permissions() & 0x0FFF, QFile::ReadUser | QFile::WriteUser);
    EXPECT_EQ(QFileInfo(file.absolutePath()).permissions() & 0x0FFF,
              QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
    QFile content(rig.storePath);
    ASSERT_TRUE(content.open(QIODevice::ReadOnly));
    const QByteArray stored = content.readAll();
    EXPECT_FALSE(stored.contains(FakeProvider::kGeminiKey));
    EXPECT_FALSE(stored.contains(FakeProvider::kQwenKey));
}

// Leaving the mode, by stop or by its end, points the API back at the server with the server way's token;
// a mint still out when it stops is answered by the backend it started with.
TEST(OwnKeyTest, LeavingTheModeLeavesNoRoutingBehind) {
    const OwnKeyRig rig;
    Api api;
    const Account account(api);
    api.setBackendUrl(QUrl(u"http://127.0.0.1:9"_s));
    const std::optional<QString> serverToken = Credentials::token();
    const auto expectServerWay = [&] {
        EXPECT_EQ(api.orvantaBase().host(), u"127.0.0.1"_s);
        EXPECT_EQ(api.desktopBase().host(), u"127.0.0.1"_s);
        EXPECT_FALSE(api.runToken());
        EXPECT_EQ(account.token(), serverToken);
    };
    {
        OwnKeyMode mode(api, rig.storePath);
        mode.start(rig.userKeys);
        const QString token = mode.sessionToken();
        EXPECT_EQ(account.token(), std::optional<QString>(token));
        EXPECT_EQ(Credentials::token(), serverToken) << "the run's token reached the keyring";
        EXPECT_TRUE(api.orvantaBase().host().isEmpty());
        QCoro::Task<MintedSession> outstanding =
            api.createSession(token, u"gemini"_s, u"en"_s, u"es"_s, u"inbound"_s);
        mode.stop();
        expectServerWay();
        EXPECT_TRUE(mode.sessionToken().isEmpty());
        EXPECT_FALSE(await(std::move(outstanding)).accessToken.isEmpty());
        mode.start(rig.userKeys);
        EXPECT_NE(mode.sessionToken(), token) << "a token outlived its run";
    }
    expectServerWay();
}

// The voice chosen for a lane reaches the next session's setup without a restart; one the lane's model does
// not list is not kept, and "Default" leaves the model's own.
TEST(OwnKeyTest, TheChosenVoiceReachesTheNextSetup) {
    const OwnKeyRig rig;
    Api api;
    OwnKeyMode mode(api, rig.storePath);
    mode.start(rig.userKeys);
    const auto setupVoice = [&](const QString& engine) {
        const QJsonObject setup =
            await(api.createSession(mode.sessionToken(), engine, u"en"_s, u"es"_s, u"inbound"_s))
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
    mode.stop();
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
    saved.openai = u"sk-proj-own"_s;
    ASSERT_EQ(EngineKeys::save(saved), EngineKeys::Kept::keyring);
    EXPECT_EQ(EngineKeys::load(), saved);
    EXPECT_TRUE(secretToolFinds(EngineKeys::kGeminiAccount));
    EXPECT_TRUE(secretToolFinds(EngineKeys::kDashScopeAccount));
    EXPECT_TRUE(secretToolFinds(EngineKeys::kOpenAiAccount));
    // Saving without a key removes its item; one key alone is kept as such.
    EngineKeys::Keys openaiOnly;
    openaiOnly.openai = saved.openai;
    ASSERT_EQ(EngineKeys::save(openaiOnly), EngineKeys::Kept::keyring);
    EXPECT_EQ(EngineKeys::load(), openaiOnly);
    EXPECT_FALSE(secretToolFinds(EngineKeys::kGeminiAccount));
    // A key typed later joins the stored one instead of replacing it.
    EXPECT_EQ(EngineKeys::withStored(keys("", FakeProvider::kQwenKey), EngineKeys::load()).openai,
              saved.openai);
    EXPECT_EQ(EngineKeys::withStored(keys("", FakeProvider::kQwenKey), EngineKeys::load()).dashscope,
              QString::fromLatin1(FakeProvider::kQwenKey));
    EXPECT_EQ(EngineKeys::withStored(openaiKey("sk-proj-new"), EngineKeys::load()).openai, u"sk-proj-new"_s);
    ASSERT_EQ(EngineKeys::save(saved), EngineKeys::Kept::keyring);
    // The server way's token is another item and stays.
    ASSERT_TRUE(CredentialVault::write(u"server-token"_s));

    EXPECT_TRUE(EngineKeys::forget());
    EXPECT_FALSE(EngineKeys::load());
    EXPECT_FALSE(secretToolFinds(EngineKeys::kGeminiAccount));
    EXPECT_FALSE(secretToolFinds(EngineKeys::kDashScopeAccount));
    EXPECT_FALSE(secretToolFinds(EngineKeys::kOpenAiAccount));
    EXPECT_EQ(CredentialVault::read(CredentialVault::kTokenAccount), u"server-token"_s);
    CredentialVault::clear();
}

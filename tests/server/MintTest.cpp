#include "FakeProvider.h"
#include "HttpClient.h"
#include "ServerProcess.h"
#include "backend/SetupPayload.h"
#include "engines/EngineCheck.h"
#include "engines/OpenAiMinter.h"
#include "engines/ProviderMinter.h"
#include "server/config/ServerConfig.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QWebSocket>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
const QString kEmail = u"ana@example.org"_s;

// What an engine connection opened the way the application opens it made of the minted session.
struct Exchange {
    QJsonObject reply; // the engine's first answer to the setup (after "session.created" for qwen and openai)
    int closeCode = 0; // when the engine closed the connection instead
};

Exchange openEngine(const QJsonObject& minted) {
    QWebSocket socket;
    QNetworkRequest request(QUrl(minted.value(u"ws_url"_s).toString()));
    if (minted.value(u"engine"_s).toString() != u"gemini")
        request.setRawHeader("Authorization",
                             "Bearer " + minted.value(u"access_token"_s).toString().toUtf8());
    Exchange exchange;
    bool done = false;
    QObject::connect(&socket, &QWebSocket::connected, [&] {
        socket.sendTextMessage(QString::fromUtf8(
            QJsonDocument(minted.value(u"setup_payload"_s).toObject()).toJson(QJsonDocument::Compact)));
    });
    QObject::connect(&socket, &QWebSocket::textMessageReceived, [&](const QString& text) {
        const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
        if (message.value(u"type"_s).toString() == u"session.created")
            return;
        exchange.reply = message;
        done = true;
    });
    QObject::connect(&socket, &QWebSocket::disconnected, [&] {
        exchange.closeCode = socket.closeCode();
        done = true;
    });
    socket.open(request);
    waitUntil([&] { return done; });
    return exchange;
}

class MintTest : public ::testing::Test {
protected:
    void start(const std::function<void(QJsonObject&)>& change = {}) {
        QJsonObject config = ServerProcess::config(provider.url());
        if (change)
            change(config);
        server = std::make_unique<ServerProcess>(folder.path(), config, ServerProcess::keys());
        ASSERT_TRUE(server->error().isEmpty()) << server->error().toStdString();
        ASSERT_EQ(ServerProcess::run({u"--config"_s, folder.filePath(u"config.json"_s), u"account"_s,
                                      u"add"_s, kEmail, u"--balance"_s, u"100"_s})
                      .exitCode,
                  0);
        ASSERT_EQ(HttpClient::post(server->url(), u"/api/auth_send_code"_s, {{u"email"_s, kEmail}}).status,
                  200);
        token = signIn(kEmail);
        ASSERT_FALSE(token.isEmpty());
    }

    QString signIn(const QString& email) {
        HttpClient::post(server->url(), u"/api/auth_send_code"_s, {{u"email"_s, email}});
        // Codes are the log's own business in single-user mode: the tokens are not.
        const QString code = server->codeFor(email);
        const QString signedIn =
            HttpClient::post(server->url(), u"/api/auth_login"_s, {{u"email"_s, email}, {u"code"_s, code}})
                .body.value(u"access_token"_s)
                .toString();
        secrets.append(signedIn);
        return signedIn;
    }

    HttpClient::Answer mint(const QString& engine, const QString& source, const QString& target) {
        return HttpClient::post(server->url(), u"/desktop-api/session/create"_s,
                                {{u"engine"_s, engine},
                                 {u"source_lang"_s, source},
                                 {u"target_lang"_s, target},
                                 {u"direction"_s, u"inbound"_s}},
                                token);
    }

    // Neither the operator's keys nor anything derived from them reach a client or the log.
    void expectNoKeyIn(const QByteArray& text) {
        EXPECT_FALSE(text.contains(FakeProvider::kGeminiKey));
        EXPECT_FALSE(text.contains(FakeProvider::kQwenKey));
        EXPECT_FALSE(text.contains(FakeProvider::kOpenAiKey));
    }

    // Runs an admin command on the server's store.
    int admin(const QStringList& words) {
        return ServerProcess::run(QStringList{u"--config"_s, folder.filePath(u"config.json"_s)} + words)
            .exitCode;
    }

    // Sets "catalogue.<key>" of a configuration.
    static void setCatalogue(QJsonObject& config, const QString& key, const QJsonValue& value) {
        QJsonObject catalogue = config.value(u"catalogue"_s).toObject();
        catalogue.insert(key, value);
        config.insert(u"catalogue"_s, catalogue);
    }

    // No code, token or key used by the test is in the server's log.
    void expectNoSecretInLog() {
        const QString log = server->log();
        for (const QString& secret : secrets)
            EXPECT_FALSE(!secret.isEmpty() && log.contains(secret))
                << "the log shows " << secret.toStdString();
        expectNoKeyIn(log.toUtf8());
    }

    FakeProvider provider;
    QTemporaryDir folder;
    std::unique_ptr<ServerProcess> server;
    QString token;
    QStringList secrets;
};

TEST_F(MintTest, GeminiSessionsCarryASingleUseTokenBoundToTheirSetup) {
    start();
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const HttpClient::Answer answer = mint(u"gemini"_s, u"en"_s, u"de"_s);
    ASSERT_EQ(answer.status, 200) << answer.raw.toStdString();
    const QJsonObject minted = answer.body;
    expectNoKeyIn(answer.raw);

    const QString name = minted.value(u"access_token"_s).toString();
    EXPECT_TRUE(name.startsWith(u"auth_tokens/"_s));
    const QUrl wsUrl(minted.value(u"ws_url"_s).toString());
    EXPECT_TRUE(wsUrl.path().endsWith(u"GenerativeService.BidiGenerateContentConstrained"_s));
    EXPECT_EQ(QUrlQuery(wsUrl).queryItemValue(u"access_token"_s, QUrl::FullyDecoded), name);
    const QJsonObject setup = minted.value(u"setup_payload"_s).toObject().value(u"setup"_s).toObject();
    EXPECT_EQ(setup.value(u"model"_s).toString(), u"models/gemini-live-test"_s);
    EXPECT_TRUE(setup.contains(u"inputAudioTranscription"_s));
    EXPECT_TRUE(setup.contains(u"outputAudioTranscription"_s));
    EXPECT_EQ(setup.value(u"generationConfig"_s).toObject().value(u"responseModalities"_s).toArray(),
              QJsonArray{u"AUDIO"_s});
    const QString instruction = setup.value(u"systemInstruction"_s)
                                    .toObject()
                                    .value(u"parts"_s)
                                    .toArray()
                                    .first()
                                    .toObject()
                                    .value(u"text"_s)
                                    .toString();
    EXPECT_TRUE(instruction.contains(u"from English into German"_s)) << instruction.toStdString();
    EXPECT_EQ(setup.value(u"realtimeInputConfig"_s).toObject().value(u"activityHandling"_s).toString(),
              u"NO_INTERRUPTION"_s);
    EXPECT_EQ(minted.value(u"input_audio"_s).toObject().value(u"sample_rate"_s).toInt(), 16000);
    EXPECT_EQ(minted.value(u"output_audio"_s).toObject().value(u"sample_rate"_s).toInt(), 24000);
    EXPECT_EQ(minted.value(u"engine"_s).toString(), u"gemini"_s);
    EXPECT_FALSE(minted.value(u"lane_ref"_s).toString().isEmpty());
    const double expiresAt = minted.value(u"expires_at"_s).toDouble();
    EXPECT_GE(expiresAt, before + 600'000.0);
    EXPECT_LE(expiresAt, QDateTime::currentMSecsSinceEpoch() + 600'000.0);

    // The provider was asked with the operator's key for one use, bound to exactly that setup.
    ASSERT_EQ(provider.requests().size(), 1);
    const QJsonObject request = provider.requests().first().toObject();
    EXPECT_EQ(request.value(u"path"_s).toString(), u"/v1alpha/auth_tokens"_s);
    EXPECT_EQ(request.value(u"key"_s).toString(), QString::fromLatin1(FakeProvider::kGeminiKey));
    const QJsonObject body = request.value(u"body"_s).toObject();
    EXPECT_EQ(body.value(u"uses"_s).toInt(), 1);
    EXPECT_EQ(body.value(u"bidiGenerateContentSetup"_s).toObject(), setup);
    const QDateTime startBy =
        QDateTime::fromString(body.value(u"newSessionExpireTime"_s).toString(), Qt::ISODate);
    EXPECT_LE(startBy.toMSecsSinceEpoch(), QDateTime::currentMSecsSinceEpoch() + 61'000);

    EXPECT_TRUE(openEngine(minted).reply.contains(u"setupComplete"_s));
    // Single use: the same token opens nothing a second time.
    EXPECT_EQ(openEngine(minted).closeCode, 1008);
    // A setup other than the bound one runs with the bound one: locked fields cannot be changed.
    QJsonObject other = mint(u"gemini"_s, u"en"_s, u"ja"_s).body;
    QJsonObject changed = other.value(u"setup_payload"_s).toObject();
    QJsonObject changedSetup = changed.value(u"setup"_s).toObject();
    changedSetup.insert(u"model"_s, u"models/something-dearer"_s);
    changed.insert(u"setup"_s, changedSetup);
    other.insert(u"setup_payload"_s, changed);
    EXPECT_TRUE(openEngine(other).reply.contains(u"setupComplete"_s));
    ASSERT_EQ(provider.appliedSetups().size(), 2);
    EXPECT_EQ(provider.appliedSetups().last().value(u"model"_s).toString(), u"models/gemini-live-test"_s);
    expectNoKeyIn(server->log().toUtf8());
}

TEST_F(MintTest, QwenSessionsCarryATemporaryKeyAndTheLanguagePair) {
    start();
    const HttpClient::Answer answer = mint(u"qwen"_s, u"zh"_s, u"en"_s);
    ASSERT_EQ(answer.status, 200) << answer.raw.toStdString();
    expectNoKeyIn(answer.raw);
    const QJsonObject minted = answer.body;
    EXPECT_TRUE(minted.value(u"access_token"_s).toString().startsWith(u"st-"_s));
    const QUrl wsUrl(minted.value(u"ws_url"_s).toString());
    EXPECT_EQ(wsUrl.path(), u"/api-ws/v1/realtime"_s);
    EXPECT_EQ(QUrlQuery(wsUrl).queryItemValue(u"model"_s), u"qwen3-livetranslate-flash-realtime"_s);
    const QJsonObject update = minted.value(u"setup_payload"_s).toObject();
    EXPECT_EQ(update.value(u"type"_s).toString(), u"session.update"_s);
    const QJsonObject session = update.value(u"session"_s).toObject();
    EXPECT_EQ(session.value(u"input_audio_transcription"_s).toObject().value(u"language"_s).toString(),
              u"zh"_s);
    EXPECT_EQ(session.value(u"translation"_s).toObject().value(u"language"_s).toString(), u"en"_s);
    EXPECT_EQ(session.value(u"input_audio_format"_s).toString(), u"pcm16"_s);
    EXPECT_EQ(session.value(u"output_audio_format"_s).toString(), u"pcm24"_s);

    const QJsonObject request = provider.requests().first().toObject();
    EXPECT_EQ(request.value(u"path"_s).toString(), u"/api/v1/tokens"_s);
    EXPECT_EQ(request.value(u"query"_s).toString(), u"expire_in_seconds=120"_s);
    EXPECT_EQ(request.value(u"key"_s).toString(), u"Bearer "_s + QString::fromLatin1(FakeProvider::kQwenKey));

    EXPECT_EQ(openEngine(minted).reply.value(u"type"_s).toString(), u"session.updated"_s);

    // The lane's own engine sets the price of its heartbeats: 3 s of this qwen lane cost 1 VP even when the
    // report names the dearer engine.
    const HttpClient::Answer beat =
        HttpClient::post(server->url(), u"/desktop-api/session/heartbeat"_s,
                         {{u"session_ref"_s, u"S"_s},
                          {u"seconds"_s, 3},
                          {u"lanes"_s, QJsonArray{QJsonObject{{u"lane_ref"_s, minted.value(u"lane_ref"_s)},
                                                              {u"engine"_s, u"gemini"_s},
                                                              {u"direction"_s, u"inbound"_s}}}}},
                         token);
    EXPECT_EQ(beat.body.value(u"vp_charged"_s).toInteger(), 1);
    expectNoKeyIn(server->log().toUtf8());
}

TEST_F(MintTest, OpenAiSessionsCarryAClientSecretBoundToTheTarget) {
    start();
    const HttpClient::Answer answer = mint(u"openai"_s, u"en"_s, u"es"_s);
    ASSERT_EQ(answer.status, 200) << answer.raw.toStdString();
    expectNoKeyIn(answer.raw);
    const QJsonObject minted = answer.body;
    EXPECT_TRUE(minted.value(u"access_token"_s).toString().startsWith(u"ek_"_s));
    const QUrl wsUrl(minted.value(u"ws_url"_s).toString());
    EXPECT_EQ(wsUrl.path(), u"/v1/realtime/translations"_s);
    EXPECT_EQ(QUrlQuery(wsUrl).queryItemValue(u"model"_s), u"gpt-realtime-translate"_s);
    // 24 kHz both ways, from the family's setup.
    EXPECT_EQ(minted.value(u"input_audio"_s).toObject().value(u"sample_rate"_s).toInt(), 24000);
    EXPECT_EQ(minted.value(u"output_audio"_s).toObject().value(u"sample_rate"_s).toInt(), 24000);
    const QJsonObject update = minted.value(u"setup_payload"_s).toObject();
    EXPECT_EQ(update.value(u"type"_s).toString(), u"session.update"_s);
    const QJsonObject audio = update.value(u"session"_s).toObject().value(u"audio"_s).toObject();
    EXPECT_EQ(audio.value(u"output"_s).toObject().value(u"language"_s).toString(), u"es"_s);

    const QJsonObject request = provider.requests().first().toObject();
    EXPECT_EQ(request.value(u"path"_s).toString(), u"/v1/realtime/translations/client_secrets"_s);
    EXPECT_EQ(request.value(u"key"_s).toString(),
              u"Bearer "_s + QString::fromLatin1(FakeProvider::kOpenAiKey));
    const QJsonObject body = request.value(u"body"_s).toObject();
    EXPECT_EQ(body.value(u"session"_s).toObject().value(u"model"_s).toString(), u"gpt-realtime-translate"_s);
    EXPECT_EQ(body.value(u"session"_s).toObject().value(u"audio"_s).toObject(), audio);
    EXPECT_EQ(body.value(u"expires_after"_s).toObject().value(u"seconds"_s).toInt(),
              OpenAiMinter::kSecretSeconds);

    EXPECT_EQ(openEngine(minted).reply.value(u"type"_s).toString(), u"session.updated"_s);
    EXPECT_EQ(provider.acceptedSessions(), 1);

    // Priced as its lane says: 6 s of 15 tenths per 3 s cost 3 VP.
    const HttpClient::Answer beat =
        HttpClient::post(server->url(), u"/desktop-api/session/heartbeat"_s,
                         {{u"session_ref"_s, u"S"_s},
                          {u"seconds"_s, 6},
                          {u"lanes"_s, QJsonArray{QJsonObject{{u"lane_ref"_s, minted.value(u"lane_ref"_s)},
                                                              {u"engine"_s, u"openai"_s},
                                                              {u"direction"_s, u"inbound"_s}}}}},
                         token);
    EXPECT_EQ(beat.body.value(u"vp_charged"_s).toInteger(), 3);
    expectNoSecretInLog();
}

// The provider's refusals reach the operator as its status and a short reason without the key, and each
// names its cause.
TEST(OpenAiMinter, TellsEachRefusalByItsCause) {
    struct Row {
        const char* name;
        QString key;
        std::optional<int> refusal;
        QString failure;
        EngineCheck::Problem problem;
    };
    const QString wrongKey = u"sk-proj-somebody-elses-key-0123456789"_s;
    const std::vector<Row> rows{
        {"minted",
         QString::fromLatin1(FakeProvider::kOpenAiKey),
         std::nullopt,
         {},
         EngineCheck::Problem::none},
        {"wrong key", wrongKey, std::nullopt,
         u"openai client secret service: 401 invalid_api_key: Incorrect API key provided: […]"_s,
         EngineCheck::Problem::invalidKey},
        {"region refused", QString::fromLatin1(FakeProvider::kOpenAiKey), 403,
         u"openai client secret service: 403 unsupported_country_region_territory: Country, region, or territory not supported"_s,
         EngineCheck::Problem::regionRefused},
        {"rate limited", QString::fromLatin1(FakeProvider::kOpenAiKey), 429,
         u"openai client secret service: 429 rate_limit_exceeded: Rate limit reached"_s,
         EngineCheck::Problem::rateLimited},
    };
    FakeProvider provider;
    QTemporaryDir folder;
    QString error;
    const std::optional<ServerConfig> config = ServerConfig::fromJson(
        ServerProcess::config(provider.url()), folder.path(), ServerProcess::keys(), &error);
    ASSERT_TRUE(config) << error.toStdString();
    QNetworkAccessManager network;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ProviderLane lane = *config->lane(u"openai"_s);
        lane.apiKey = row.key;
        provider.refuseOpenAiMints(row.refusal);
        bool done = false;
        std::optional<MintedEngine> minted;
        QString failure;
        OpenAiMinter::mint(network, lane, {u"en"_s, u"ja"_s}, QDateTime::currentMSecsSinceEpoch(),
                           [&](std::optional<MintedEngine> engine, const QString& why) {
                               minted = std::move(engine);
                               failure = why;
                               done = true;
                           });
        ASSERT_TRUE(waitUntil([&] { return done; }));
        EXPECT_EQ(minted.has_value(), row.failure.isEmpty()) << failure.toStdString();
        EXPECT_TRUE(failure.startsWith(row.failure)) << failure.toStdString();
        EXPECT_FALSE(failure.contains(wrongKey)) << failure.toStdString();
        EngineCheck::Result result;
        result.lane = u"openai"_s;
        result.minted = minted.has_value();
        result.opened = result.accepted = result.setupOnly = minted.has_value();
        result.failure = failure;
        EXPECT_EQ(EngineCheck::problemOf(result), row.problem);
    }
}

TEST_F(MintTest, WithoutTemporaryKeysQwenIsRefusedUnlessTheOperatorAllowsTheLongTermKey) {
    provider.setTemporaryKeysOffered(false);
    start();
    const HttpClient::Answer refused = mint(u"qwen"_s, u"en"_s, u"zh"_s);
    EXPECT_EQ(refused.status, 502);
    EXPECT_EQ(refused.error(), u"engine_unavailable"_s);
    EXPECT_TRUE(waitUntil([&] { return server->log().contains(u"cannot mint a qwen session"_s); }));
    server.reset();

    QTemporaryDir allowedFolder;
    folder.swap(allowedFolder);
    start([](QJsonObject& config) {
        QJsonObject catalogue = config[u"catalogue"_s].toObject();
        QJsonObject lanes = catalogue[u"lanes"_s].toObject();
        QJsonObject qwen = lanes[u"qwen"_s].toObject();
        qwen[u"allow_long_term_key"_s] = true;
        lanes[u"qwen"_s] = qwen;
        catalogue[u"lanes"_s] = lanes;
        config[u"catalogue"_s] = catalogue;
    });
    const HttpClient::Answer allowed = mint(u"qwen"_s, u"en"_s, u"zh"_s);
    ASSERT_EQ(allowed.status, 200);
    EXPECT_EQ(allowed.body.value(u"access_token"_s).toString(), QString::fromLatin1(FakeProvider::kQwenKey));
    EXPECT_TRUE(waitUntil([&] { return server->log().contains(u"handing out the long-term key"_s); }));
    EXPECT_FALSE(server->log().contains(QString::fromLatin1(FakeProvider::kQwenKey)));
}
} // namespace

// Each model family's setup carries the fields its provider documents, and none of another family's.
struct SetupCase {
    const char* model;
    const char* lane;
    std::vector<const char*> present;
    std::vector<const char*> absent;
};

class SetupPerModel : public ::testing::TestWithParam<SetupCase> {};

// A dotted path into the setup, "a.b.c"; absent members give undefined.
QJsonValue at(const QJsonObject& root, const QString& path) {
    QJsonValue value = root;
    for (const QString& name : path.split(u'.'))
        value = value.toObject().value(name);
    return value;
}

TEST_P(SetupPerModel, CarriesTheDocumentedFields) {
    const SetupCase& c = GetParam();
    const QString model = QString::fromLatin1(c.model);
    const std::optional<SetupPayload::Family> family =
        SetupPayload::familyOf(QString::fromLatin1(c.lane), model);
    ASSERT_TRUE(family);
    const QJsonObject payload = SetupPayload::build(*family, model, MintOrder{u"en"_s, u"zh"_s});
    for (const char* path : c.present)
        EXPECT_FALSE(at(payload, QString::fromLatin1(path)).isUndefined()) << path;
    for (const char* path : c.absent)
        EXPECT_TRUE(at(payload, QString::fromLatin1(path)).isUndefined()) << path;
}

INSTANTIATE_TEST_SUITE_P(
    Models, SetupPerModel,
    ::testing::Values(
        SetupCase{"gemini-3.5-live-translate-preview",
                  "gemini",
                  {"setup.generationConfig.translationConfig.targetLanguageCode",
                   "setup.generationConfig.translationConfig.echoTargetLanguage",
                   "setup.inputAudioTranscription", "setup.outputAudioTranscription"},
                  {"setup.systemInstruction", "setup.tools", "setup.realtimeInputConfig"}},
        SetupCase{"gemini-2.5-flash-native-audio-preview-12-2025",
                  "gemini",
                  {"setup.systemInstruction", "setup.realtimeInputConfig.activityHandling",
                   "setup.inputAudioTranscription", "setup.outputAudioTranscription"},
                  {"setup.generationConfig.translationConfig"}},
        SetupCase{"qwen3-livetranslate-flash-realtime",
                  "qwen",
                  {"session.input_audio_format", "session.output_audio_format",
                   "session.translation.language", "session.input_audio_transcription.language"},
                  {"session.sample_rate", "session.output_modalities"}},
        SetupCase{"qwen3.5-livetranslate-flash-realtime",
                  "qwen",
                  {"session.sample_rate", "session.input_audio_format", "session.translation.language"},
                  {"session.output_modalities"}},
        SetupCase{"qwen3.8-livetranslate-flash-realtime",
                  "qwen",
                  {"session.output_modalities", "session.audio.input.format.sample_rate",
                   "session.audio.input.turn_detection.type", "session.translation.language"},
                  {"session.modalities", "session.input_audio_format", "event_id"}},
        SetupCase{"gpt-realtime-translate",
                  "openai",
                  {"session.audio.output.language", "session.audio.input.transcription.model",
                   "session.audio.input.noise_reduction"},
                  {"session.model", "session.type", "session.audio.output.voice", "session.instructions"}}),
    [](const auto& info) { return std::to_string(info.index); });

// Each model gets the glossary where its setup takes one, and exactly the setup without it where not.
TEST(SetupPayload, CarriesTheGlossaryWhereTheModelTakesOne) {
    const QList<Glossary::Term> terms{{u"Orvanta"_s, u"奥凡塔"_s}, {u"release train"_s, u"发布列车"_s}};
    const struct {
        const char* lane;
        const char* model;
        bool takes;
    } cases[] = {
        {"qwen", "qwen3-livetranslate-flash-realtime", true},
        {"qwen", "qwen3.5-livetranslate-flash-realtime", true},
        {"qwen", "qwen3.8-livetranslate-flash-realtime", false},
        {"gemini", "gemini-4-live-translate", false},
        {"gemini", "gemini-2.5-flash-native-audio-preview-12-2025", true},
        {"openai", "gpt-realtime-translate", false},
    };
    for (const auto& c : cases) {
        const QString model = QString::fromLatin1(c.model);
        const SetupPayload::Family family = *SetupPayload::familyOf(QString::fromLatin1(c.lane), model);
        EXPECT_EQ(SetupPayload::takesGlossary(family), c.takes) << c.model;
        QJsonObject with = SetupPayload::build(family, model, MintOrder{u"en"_s, u"zh"_s, {}, terms});
        QJsonObject without = SetupPayload::build(family, model, MintOrder{u"en"_s, u"zh"_s});
        with.remove(u"event_id"_s);
        without.remove(u"event_id"_s);
        if (!c.takes) {
            EXPECT_EQ(with, without) << c.model;
            continue;
        }
        if (family == SetupPayload::Family::geminiDialogue) {
            const QString instruction =
                at(with, u"setup.systemInstruction.parts"_s).toArray().at(0)[u"text"_s].toString();
            EXPECT_TRUE(instruction.contains(u"\nOrvanta = 奥凡塔\nrelease train = 发布列车"_s)) << c.model;
        } else {
            EXPECT_EQ(at(with, u"session.translation.corpus.phrases"_s).toObject(),
                      (QJsonObject{{u"Orvanta"_s, u"奥凡塔"_s}, {u"release train"_s, u"发布列车"_s}}))
                << c.model;
            EXPECT_EQ(at(with, u"session.translation.language"_s).toString(), u"zh"_s);
        }
    }
}

// A voice a model lists goes where its setup takes one; the server's check and the setup agree on it.
TEST(SetupPayload, CarriesAListedVoiceWhereTheModelTakesIt) {
    const struct {
        const char* lane;
        const char* model;
        const char* voice;
        bool taken;
        const char* path;
    } cases[] = {
        {"gemini", "gemini-4-live-translate", "Kore", true, "setup.generationConfig.speechConfig"},
        // More presets than its page lists: a plain name is taken, anything else is not.
        {"gemini", "gemini-4-live-translate", "Orion-2", true, "setup.generationConfig.speechConfig"},
        {"gemini", "gemini-4-live-translate", "Kore\"}", false, nullptr},
        {"gemini", "gemini-3.1-flash-live-preview", "Sulafat", true, "setup.generationConfig.speechConfig"},
        {"gemini", "gemini-3.1-flash-live-preview", "Orion", false, nullptr},
        {"gemini", "gemini-3.5-live-translate-preview", "Kore", false, nullptr},
        {"qwen", "qwen3-livetranslate-flash-realtime", "Nofish", true, "session.voice"},
        {"qwen", "qwen3-livetranslate-flash-realtime", "Kore", false, nullptr},
        {"qwen", "qwen3.5-livetranslate-flash-realtime", "Dylan", true, "session.voice"},
        {"qwen", "qwen3.8-livetranslate-flash-realtime", "Serena", true, "session.audio.output.voice"},
        {"qwen", "qwen3-livetranslate-flash-realtime", "Serena", false, nullptr},
    };
    for (const auto& c : cases) {
        const QString model = QString::fromLatin1(c.model);
        const QString voice = QString::fromUtf8(c.voice);
        const SetupPayload::Family family = *SetupPayload::familyOf(QString::fromLatin1(c.lane), model);
        EXPECT_EQ(SetupPayload::takesVoice(family, model, voice), c.taken) << c.model << " " << c.voice;
        if (!c.taken)
            continue;
        const QJsonObject payload = SetupPayload::build(family, model, MintOrder{u"en"_s, u"zh"_s, voice});
        const QJsonValue placed = at(payload, QString::fromLatin1(c.path));
        EXPECT_EQ(placed.isObject() ? at(placed.toObject(), u"voiceConfig.prebuiltVoiceConfig.voiceName"_s)
                                    : placed,
                  QJsonValue(voice))
            << c.model;
    }
}

TEST(SetupPayload, MapsLaneCodesToTagsAndKnowsItsModels) {
    const QJsonObject payload =
        SetupPayload::build(SetupPayload::Family::geminiTranslate, u"gemini-3.5-live-translate-preview"_s,
                            MintOrder{u"en"_s, u"zh_tw"_s});
    EXPECT_EQ(at(payload, u"setup.generationConfig.translationConfig.targetLanguageCode"_s).toString(),
              u"zh-TW"_s);
    EXPECT_EQ(at(payload, u"setup.generationConfig.translationConfig.echoTargetLanguage"_s),
              QJsonValue(false));
    EXPECT_FALSE(SetupPayload::familyOf(u"qwen"_s, u"qwen-omni-turbo-realtime"_s));
    EXPECT_FALSE(SetupPayload::supports(SetupPayload::Family::qwen3, u"zh_tw"_s));
    // The translation model speaks 13 of our languages and hears four more.
    constexpr SetupPayload::Family openai = SetupPayload::Family::openaiTranslate;
    EXPECT_EQ(SetupPayload::offered(openai, SetupPayload::languages()),
              (QStringList{u"zh"_s, u"ja"_s, u"en"_s, u"ko"_s, u"vi"_s, u"id"_s, u"hi"_s, u"fr"_s, u"es"_s,
                           u"de"_s, u"it"_s, u"pt"_s, u"ru"_s}));
    for (const QString& heardOnly : {u"zh_tw"_s, u"ne"_s, u"th"_s, u"tr"_s})
        EXPECT_TRUE(SetupPayload::supports(openai, heardOnly) && !SetupPayload::offers(openai, heardOnly));
    EXPECT_FALSE(SetupPayload::supports(openai, u"ur"_s));
    EXPECT_FALSE(SetupPayload::familyOf(u"openai"_s, u"gpt-realtime"_s));
}

// The fake provider answers as the services do when the server is set up wrongly: the old API version has
// no token method, and a wrong key is refused.
TEST_F(MintTest, AMisconfiguredGeminiLaneFailsAtTheProvider) {
    struct Wrong {
        const char* name;
        std::function<void(QJsonObject&)> change;
        int providerStatus;
    };
    const std::vector<Wrong> cases{
        {"v1beta",
         [this](QJsonObject& lane) { lane.insert(u"api_base"_s, provider.url().toString() + u"/v1beta"_s); },
         404},
        {"wrong key", [](QJsonObject& lane) { lane.insert(u"api_key_env"_s, u"TEST_QWEN_KEY"_s); }, 400},
    };
    for (const Wrong& wrong : cases) {
        SCOPED_TRACE(wrong.name);
        server.reset();
        QTemporaryDir fresh;
        folder.swap(fresh);
        start([&](QJsonObject& config) {
            QJsonObject catalogue = config.value(u"catalogue"_s).toObject();
            QJsonObject lanes = catalogue.value(u"lanes"_s).toObject();
            QJsonObject gemini = lanes.value(u"gemini"_s).toObject();
            wrong.change(gemini);
            lanes.insert(u"gemini"_s, gemini);
            catalogue.insert(u"lanes"_s, lanes);
            config.insert(u"catalogue"_s, catalogue);
        });
        EXPECT_EQ(mint(u"gemini"_s, u"en"_s, u"de"_s).status, 502);
        EXPECT_TRUE(server->log().contains(u"gemini token service: %1"_s.arg(wrong.providerStatus)))
            << server->log().toStdString();
    }
}

TEST_F(MintTest, FailedProviderCallsCountAgainstTheHour) {
    start([](QJsonObject& config) {
        setCatalogue(config, u"mints_per_hour"_s, 3);
        QJsonObject catalogue = config.value(u"catalogue"_s).toObject();
        QJsonObject lanes = catalogue.value(u"lanes"_s).toObject();
        QJsonObject gemini = lanes.value(u"gemini"_s).toObject();
        gemini.insert(u"api_key_env"_s, u"TEST_QWEN_KEY"_s); // a key the provider refuses
        lanes.insert(u"gemini"_s, gemini);
        catalogue.insert(u"lanes"_s, lanes);
        config.insert(u"catalogue"_s, catalogue);
    });
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(mint(u"gemini"_s, u"en"_s, u"de"_s).status, 502);
    const HttpClient::Answer limited = mint(u"gemini"_s, u"en"_s, u"de"_s);
    EXPECT_EQ(limited.status, 429);
    EXPECT_EQ(limited.retryAfter, "60");
    EXPECT_EQ(provider.requests().size(), 3);
    expectNoSecretInLog();
}

// A minute of gemini (20 tenths per 3 s) holds 40 VP; here half a minute, 20 VP.
TEST_F(MintTest, MintedLanesHoldTheBalanceAndHeartbeatsChargeThem) {
    start([](QJsonObject& config) { setCatalogue(config, u"hold_seconds"_s, 30); });
    QStringList lanes;
    for (int i = 0; i < 5; ++i) {
        const HttpClient::Answer minted = mint(u"gemini"_s, u"en"_s, u"de"_s);
        ASSERT_EQ(minted.status, 200) << i;
        lanes.append(minted.body.value(u"lane_ref"_s).toString());
        secrets.append(minted.body.value(u"access_token"_s).toString());
    }
    auto balance = [&] {
        return HttpClient::post(server->url(), u"/api/user_get_profile"_s, {}, token)
            .body.value(u"velk_points"_s)
            .toInteger();
    };
    // Nothing is charged for a hold, but nothing beyond the balance is held.
    EXPECT_EQ(mint(u"gemini"_s, u"en"_s, u"de"_s).error(), u"points_not_enough"_s);
    EXPECT_EQ(balance(), 100);
    const HttpClient::Answer beat =
        HttpClient::post(server->url(), u"/desktop-api/session/heartbeat/receipt"_s,
                         {{u"session_ref"_s, u"s1"_s},
                          {u"report_id"_s, u"R-1"_s},
                          {u"seconds"_s, 15},
                          {u"lanes"_s, QJsonArray{QJsonObject{{u"lane_ref"_s, lanes.first()},
                                                              {u"engine"_s, u"gemini"_s},
                                                              {u"direction"_s, u"inbound"_s}}}}},
                         token);
    EXPECT_EQ(beat.body.value(u"vp_charged"_s).toInteger(), 10);
    // What the heartbeat charged came out of the first lane's hold: still no room for another lane.
    EXPECT_EQ(balance(), 90);
    EXPECT_EQ(mint(u"gemini"_s, u"en"_s, u"de"_s).error(), u"points_not_enough"_s);
    ASSERT_EQ(admin({u"account"_s, u"set"_s, kEmail, u"--balance"_s, u"200"_s}), 0);
    EXPECT_EQ(mint(u"gemini"_s, u"en"_s, u"de"_s).status, 200);
    expectNoSecretInLog();
}

// A provider that takes 1.5 s per credential: one account's 60 mints at once, and another account's one.
TEST_F(MintTest, OneAccountsBurstLeavesAnotherAccountServed) {
    start();
    ASSERT_EQ(admin({u"account"_s, u"set"_s, kEmail, u"--balance"_s, u"100000"_s}), 0);
    ASSERT_EQ(admin({u"account"_s, u"add"_s, u"bo@example.org"_s, u"--balance"_s, u"100"_s}), 0);
    const QString bo = signIn(u"bo@example.org"_s);
    provider.setAnswerDelayMs(1500);
    const QJsonObject order{{u"engine"_s, u"gemini"_s},
                            {u"source_lang"_s, u"en"_s},
                            {u"target_lang"_s, u"de"_s},
                            {u"direction"_s, u"inbound"_s}};
    QList<HttpClient::Call> calls(60, HttpClient::Call{order, token});
    calls.append({order, bo});
    const QList<HttpClient::Answer> answers =
        HttpClient::postAll(server->url(), u"/desktop-api/session/create"_s, calls);
    EXPECT_EQ(answers.last().status, 200) << answers.last().raw.toStdString();
    int minted = 0;
    for (qsizetype i = 0; i + 1 < answers.size(); ++i) {
        if (answers.at(i).status == 200) {
            ++minted;
            continue;
        }
        EXPECT_EQ(answers.at(i).status, 429) << answers.at(i).raw.toStdString();
        EXPECT_FALSE(answers.at(i).retryAfter.isEmpty());
    }
    EXPECT_GE(minted, 2);
    EXPECT_LT(minted, 60);
    for (const HttpClient::Answer& answer : answers)
        secrets.append(answer.body.value(u"access_token"_s).toString());
    expectNoSecretInLog();
}

TEST_F(MintTest, DisablingOrRevokingStopsAMintInFlight) {
    start();
    const QStringList commands[] = {{u"account"_s, u"disable"_s}, {u"token"_s, u"revoke"_s}};
    provider.setAnswerDelayMs(1000);
    int account = 0;
    for (const QStringList& command : commands) {
        SCOPED_TRACE(command.join(u' ').toStdString());
        const QString email = u"user%1@example.org"_s.arg(++account);
        ASSERT_EQ(admin({u"account"_s, u"add"_s, email, u"--balance"_s, u"100"_s}), 0);
        const QString bearer = signIn(email);
        const qsizetype asked = provider.requests().size();
        const QList<HttpClient::Answer> answers = HttpClient::postAll(
            server->url(), u"/desktop-api/session/create"_s,
            {{{{u"engine"_s, u"gemini"_s},
               {u"source_lang"_s, u"en"_s},
               {u"target_lang"_s, u"de"_s},
               {u"direction"_s, u"inbound"_s}},
              bearer}},
            [&] {
                ASSERT_TRUE(waitUntil([&] { return provider.requests().size() > asked; }));
                ASSERT_EQ(admin(command + QStringList{email}), 0);
            });
        EXPECT_EQ(answers.first().status, 401);
        EXPECT_FALSE(answers.first().raw.contains("access_token")) << answers.first().raw.toStdString();
    }
    expectNoSecretInLog();
}

// Six calls wait on one provider at most; more are answered busy at once, without asking it.
TEST(ProviderMinter, BoundsTheCallsWaitingOnOneProvider) {
    FakeProvider provider;
    provider.setAnswerDelayMs(500);
    QTemporaryDir folder;
    QString error;
    const std::optional<ServerConfig> config = ServerConfig::fromJson(
        ServerProcess::config(provider.url()), folder.path(), ServerProcess::keys(), &error);
    ASSERT_TRUE(config) << error.toStdString();
    ProviderMinter minter(config->lanes, [](const QString&) {});
    int minted = 0;
    int busy = 0;
    constexpr int kMints = ProviderMinter::kCallsPerProvider + 3;
    for (int i = 0; i < kMints; ++i) {
        minter.mint({u"gemini"_s, u"gemini-live-test"_s, u"en"_s, u"de"_s, u"inbound"_s,
                     QDateTime::currentMSecsSinceEpoch()},
                    [&](std::optional<EngineMinter::Minted> done, const EngineMinter::Failure& failure) {
                        minted += done ? 1 : 0;
                        busy += failure.busy ? 1 : 0;
                    });
    }
    ASSERT_TRUE(waitUntil([&] { return minted + busy == kMints; }));
    EXPECT_EQ(minted, ProviderMinter::kCallsPerProvider);
    EXPECT_EQ(busy, kMints - ProviderMinter::kCallsPerProvider);
    EXPECT_EQ(provider.requests().size(), ProviderMinter::kCallsPerProvider);
}

// The fake provider refuses what the services refuse; each rule comes from the page named in FakeProvider.
namespace {
int postToProvider(const QUrl& base, const QString& path, const QByteArray& key, const QJsonObject& body,
                   QJsonObject* answer = nullptr) {
    QNetworkAccessManager network;
    QUrl url = base;
    url.setPath(path);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
    if (!key.isEmpty())
        request.setRawHeader("x-goog-api-key", key);
    QNetworkReply* reply = network.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    waitUntil([&] { return reply->isFinished(); });
    if (answer)
        *answer = QJsonDocument::fromJson(reply->readAll()).object();
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

QJsonObject tokenRequest(qint64 startWithinSeconds, const QJsonObject& setup) {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    return {{u"uses"_s, 1},
            {u"expireTime"_s, now.addSecs(600).toString(Qt::ISODate)},
            {u"newSessionExpireTime"_s, now.addSecs(startWithinSeconds).toString(Qt::ISODate)},
            {u"bidiGenerateContentSetup"_s, setup}};
}

// The engine connection the application would open with the token `name`, on `version`.
QJsonObject constrained(const FakeProvider& provider, const QString& version, const QString& name) {
    const QString ws = provider.url().toString().replace(u"http://"_s, u"ws://"_s);
    return {{u"engine"_s, u"gemini"_s},
            {u"ws_url"_s, ws +
                              u"/ws/google.ai.generativelanguage.%1.GenerativeService."
                              "BidiGenerateContentConstrained?access_token="_s.arg(version) +
                              QString::fromLatin1(QUrl::toPercentEncoding(name))},
            {u"setup_payload"_s, QJsonObject{{u"setup"_s, QJsonObject{{u"model"_s, u"models/m"_s}}}}}};
}
} // namespace

TEST(FakeProvider, RefusesTokensAsTheTokenServiceDoes) {
    FakeProvider provider;
    const QByteArray key = FakeProvider::kGeminiKey;
    const QJsonObject setup{{u"model"_s, u"models/m"_s}};
    struct Row {
        const char* name;
        QString path;
        QByteArray key;
        QJsonObject body;
        int status;
    };
    const std::vector<Row> rows{
        {"wrong version", u"/v1beta/auth_tokens"_s, key, tokenRequest(60, setup), 404},
        {"no key header", u"/v1alpha/auth_tokens"_s, {}, tokenRequest(60, setup), 403},
        {"wrong key", u"/v1alpha/auth_tokens"_s, "not-the-key", tokenRequest(60, setup), 400},
        {"setup without a model", u"/v1alpha/auth_tokens"_s, key, tokenRequest(60, QJsonObject{}), 400},
        {"as documented", u"/v1alpha/auth_tokens"_s, key, tokenRequest(60, setup), 200},
    };
    for (const Row& row : rows)
        EXPECT_EQ(postToProvider(provider.url(), row.path, row.key, row.body), row.status) << row.name;
}

TEST(FakeProvider, RefusesUsedExpiredAndMisplacedTokensAtTheSocket) {
    FakeProvider provider;
    const QJsonObject setup{{u"model"_s, u"models/m"_s}};
    QJsonObject fresh;
    ASSERT_EQ(postToProvider(provider.url(), u"/v1alpha/auth_tokens"_s, FakeProvider::kGeminiKey,
                             tokenRequest(60, setup), &fresh),
              200);
    const QString name = fresh.value(u"name"_s).toString();
    // The constrained endpoint exists on v1alpha only.
    EXPECT_EQ(openEngine(constrained(provider, u"v1beta"_s, name)).closeCode, 1008);
    EXPECT_TRUE(openEngine(constrained(provider, u"v1alpha"_s, name)).reply.contains(u"setupComplete"_s));
    // One use only.
    EXPECT_EQ(openEngine(constrained(provider, u"v1alpha"_s, name)).closeCode, 1008);
    // A token whose time to start a session has passed opens nothing.
    QJsonObject late;
    ASSERT_EQ(postToProvider(provider.url(), u"/v1alpha/auth_tokens"_s, FakeProvider::kGeminiKey,
                             tokenRequest(-1, setup), &late),
              200);
    EXPECT_EQ(openEngine(constrained(provider, u"v1alpha"_s, late.value(u"name"_s).toString())).closeCode,
              1008);
    EXPECT_EQ(provider.acceptedSessions(), 1);
}

// The team's glossary comes with the catalogue, and each minted setup carries it merged with the member's
// own terms (the member's entry for the same term wins).
TEST_F(MintTest, TheTeamGlossaryAndTheMembersTermsReachTheSetup) {
    start([](QJsonObject& config) {
        setCatalogue(
            config, u"glossary"_s,
            QJsonArray{QJsonObject{
                {u"source_lang"_s, u"en"_s},
                {u"target_lang"_s, u"zh"_s},
                {u"terms"_s,
                 QJsonArray{QJsonObject{{u"term"_s, u"Orvanta"_s}, {u"translation"_s, u"奥凡塔"_s}},
                            QJsonObject{{u"term"_s, u"sprint"_s}, {u"translation"_s, u"冲刺"_s}}}}}});
    });
    const QJsonArray announced =
        HttpClient::post(server->url(), u"/desktop-api/config"_s, {}).body.value(u"glossary"_s).toArray();
    ASSERT_EQ(announced.size(), 1);
    EXPECT_EQ(announced.at(0)[u"source_lang"_s].toString(), u"en"_s);
    EXPECT_EQ(announced.at(0)[u"terms"_s].toArray().size(), 2);

    const QJsonArray own{QJsonObject{{u"term"_s, u"Sprint"_s}, {u"translation"_s, u"迭代"_s}},
                         QJsonObject{{u"term"_s, u"Velk"_s}, {u"translation"_s, u"维尔克"_s}}};
    const HttpClient::Answer minted = HttpClient::post(server->url(), u"/desktop-api/session/create"_s,
                                                       {{u"engine"_s, u"qwen"_s},
                                                        {u"source_lang"_s, u"en"_s},
                                                        {u"target_lang"_s, u"zh"_s},
                                                        {u"direction"_s, u"inbound"_s},
                                                        {u"glossary"_s, own}},
                                                       token);
    ASSERT_EQ(minted.status, 200);
    EXPECT_EQ(at(minted.body.value(u"setup_payload"_s).toObject(), u"session.translation.corpus.phrases"_s)
                  .toObject(),
              (QJsonObject{{u"Orvanta"_s, u"奥凡塔"_s}, {u"Sprint"_s, u"迭代"_s}, {u"Velk"_s, u"维尔克"_s}}));
    // The fake provider's engine takes the setup as the application sends it.
    EXPECT_EQ(openEngine(minted.body).reply.value(u"type"_s).toString(), u"session.updated"_s);
    // Another pair gets none of the team's terms.
    const HttpClient::Answer other = mint(u"qwen"_s, u"zh"_s, u"en"_s);
    ASSERT_EQ(other.status, 200);
    EXPECT_TRUE(
        at(other.body.value(u"setup_payload"_s).toObject(), u"session.translation.corpus"_s).isUndefined());
}

// A member's glossary is outside input: held to the limits, refused with a code the application words.
TEST_F(MintTest, AGlossaryOutsideTheLimitsIsRefused) {
    start([](QJsonObject& config) {
        QJsonArray team;
        for (qsizetype i = 0; i < Glossary::kMaxTerms - 1; ++i)
            team.append(QJsonObject{{u"term"_s, u"team%1"_s.arg(i)}, {u"translation"_s, u"t"_s}});
        setCatalogue(config, u"glossary"_s,
                     QJsonArray{QJsonObject{
                         {u"source_lang"_s, u"zh"_s}, {u"target_lang"_s, u"en"_s}, {u"terms"_s, team}}});
    });
    const auto term = [](const QString& source, const QString& translation) {
        return QJsonObject{{u"term"_s, source}, {u"translation"_s, translation}};
    };
    QJsonArray tooMany;
    for (qsizetype i = 0; i <= Glossary::kMaxTerms; ++i)
        tooMany.append(term(u"t%1"_s.arg(i), u"x"_s));
    const struct {
        const char* name;
        QString source;
        QJsonValue glossary;
        const char* error;
    } cases[] = {
        {"too many", u"en"_s, tooMany, "glossary_too_many"},
        {"the team's count too", u"zh"_s, QJsonArray{term(u"a"_s, u"b"_s), term(u"c"_s, u"d"_s)},
         "glossary_too_many"},
        {"too long", u"en"_s, QJsonArray{term(u"a"_s.repeated(81), u"b"_s)}, "glossary_too_long"},
        {"empty translation", u"en"_s, QJsonArray{term(u"a"_s, u" "_s)}, "glossary_invalid"},
        {"line break", u"en"_s, QJsonArray{term(u"a\nb"_s, u"c"_s)}, "glossary_invalid"},
        {"repeated", u"en"_s, QJsonArray{term(u"Ab"_s, u"c"_s), term(u"aB"_s, u"d"_s)}, "glossary_invalid"},
        {"not a list", u"en"_s, QJsonObject{{u"a"_s, u"b"_s}}, "glossary_invalid"},
        {"a number", u"en"_s, QJsonArray{QJsonObject{{u"term"_s, 1}, {u"translation"_s, u"b"_s}}},
         "glossary_invalid"},
    };
    for (const auto& c : cases) {
        const QString target = c.source == u"en" ? u"zh"_s : u"en"_s;
        const HttpClient::Answer refused = HttpClient::post(server->url(), u"/desktop-api/session/create"_s,
                                                            {{u"engine"_s, u"qwen"_s},
                                                             {u"source_lang"_s, c.source},
                                                             {u"target_lang"_s, target},
                                                             {u"direction"_s, u"inbound"_s},
                                                             {u"glossary"_s, c.glossary}},
                                                            token);
        EXPECT_EQ(refused.status, 400) << c.name;
        EXPECT_EQ(refused.body.value(u"error"_s).toString(), QString::fromLatin1(c.error)) << c.name;
    }
}

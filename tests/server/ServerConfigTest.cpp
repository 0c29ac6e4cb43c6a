#include "server/config/ServerConfig.h"

#include "FakeProvider.h"
#include "ServerProcess.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
QJsonObject validConfig() {
    return ServerProcess::config(QUrl(u"http://127.0.0.1:9"_s));
}

// Replaces the lane `key` of `root` by what `change` makes of it.
void editLane(QJsonObject& root, const QString& key, const std::function<void(QJsonObject&)>& change) {
    QJsonObject catalogue = root[u"catalogue"_s].toObject();
    QJsonObject lanes = catalogue[u"lanes"_s].toObject();
    QJsonObject entry = lanes[key].toObject();
    change(entry);
    lanes[key] = entry;
    catalogue[u"lanes"_s] = lanes;
    root[u"catalogue"_s] = catalogue;
}

// A key where a variable's name belongs: never repeated in a refusal.
const char* const kPastedKey = "AIzaSyPasted-Key0123456789abcdefghij";

struct BadConfig {
    const char* name;
    std::function<void(QJsonObject&)> change;
    const char* expected;
};

const BadConfig kBadConfigs[] = {
    {"unknown top-level key", [](QJsonObject& c) { c[u"listen_on"_s] = u"x"_s; }, "listen_on: unknown key"},
    {"plain http off loopback", [](QJsonObject& c) { c[u"listen"_s] = u"0.0.0.0:8788"_s; },
     "listen: plain http is served on loopback only"},
    {"listen without port", [](QJsonObject& c) { c[u"listen"_s] = u"127.0.0.1"_s; },
     "listen: must be ADDRESS:PORT"},
    {"listen on a host name", [](QJsonObject& c) { c[u"listen"_s] = u"localhost:8788"_s; },
     "listen: \"localhost\" is a host name: give an IP address, for example 127.0.0.1:8788"},
    {"old proxy switch beside its replacement",
     [](QJsonObject& c) {
         c[u"behind_proxy"_s] = true;
         c[u"trusted_proxies"_s] = QJsonArray{u"127.0.0.1"_s};
     },
     "behind_proxy: replaced by trusted_proxies"},
    {"proxy that is no address", [](QJsonObject& c) { c[u"trusted_proxies"_s] = QJsonArray{u"proxy.lan"_s}; },
     "trusted_proxies: \"proxy.lan\" is not an address or ADDRESS/BITS"},
    {"credential outside systemd",
     [](QJsonObject& c) {
         c[u"tls"_s] = QJsonObject{{u"certificate"_s, u"credential:tls-crt"_s},
                                   {u"private_key"_s, u"credential:tls-key"_s}};
     },
     "tls.certificate: credential:tls-crt needs systemd's LoadCredential="},
    {"blank key",
     [](QJsonObject& c) {
         editLane(c, u"gemini"_s, [](QJsonObject& l) {
             l.remove(u"api_key_env"_s);
             l[u"api_key"_s] = u"   "_s;
         });
     },
     "catalogue.lanes.gemini.api_key: is blank"},
    {"key pasted for the variable's name",
     [](QJsonObject& c) {
         editLane(c, u"gemini"_s,
                  [](QJsonObject& l) { l[u"api_key_env"_s] = QString::fromLatin1(kPastedKey); });
     },
     "catalogue.lanes.gemini.api_key_env: must be the name of an environment variable"},
    {"unknown limit",
     [](QJsonObject& c) {
         c[u"listen"_s] = QJsonObject{{u"timeout"_s, 5}};
     },
     "listen.timeout: unknown key"},
    {"no timeout",
     [](QJsonObject& c) {
         c[u"listen"_s] = QJsonObject{{u"timeout_seconds"_s, 0}};
     },
     "listen.timeout_seconds: must be between 1 and 3600"},
    {"plain http off loopback with limits",
     [](QJsonObject& c) {
         c[u"listen"_s] = QJsonObject{{u"address"_s, u"0.0.0.0:8788"_s}};
     },
     "listen.address: plain http is served on loopback only"},
    {"unreadable certificate",
     [](QJsonObject& c) {
         c[u"tls"_s] =
             QJsonObject{{u"certificate"_s, u"/nonexistent/cert.pem"_s}, {u"private_key"_s, u"k.pem"_s}};
     },
     "tls.certificate: cannot read"},
    {"database of another kind", [](QJsonObject& c) { c[u"database"_s] = u"mysql://db"_s; },
     "database: must be sqlite:<path> or a postgresql:// URL"},
    {"unknown code delivery",
     [](QJsonObject& c) {
         c[u"sign_in"_s] = QJsonObject{{u"codes"_s, u"sms"_s}};
     },
     "sign_in.codes: must be \"log\""},
    {"smtp without settings",
     [](QJsonObject& c) {
         c[u"sign_in"_s] = QJsonObject{{u"codes"_s, u"smtp"_s}};
     },
     "sign_in.smtp: is required when codes are sent by smtp"},
    {"plain smtp to a remote relay",
     [](QJsonObject& c) {
         c[u"sign_in"_s] = QJsonObject{{u"codes"_s, u"smtp"_s},
                                       {u"smtp"_s, QJsonObject{{u"url"_s, u"smtp://mail.example.org:25"_s},
                                                               {u"starttls"_s, false},
                                                               {u"from"_s, u"a@example.org"_s}}}};
     },
     "sign_in.smtp.starttls: plain smtp is allowed only to a loopback relay"},
    {"no catalogue", [](QJsonObject& c) { c.remove(u"catalogue"_s); }, "catalogue: is required"},
    {"price missing",
     [](QJsonObject& c) { editLane(c, u"gemini"_s, [](QJsonObject& l) { l.remove(u"tenths_per_unit"_s); }); },
     "catalogue.lanes.gemini.tenths_per_unit: is required"},
    {"price not whole",
     [](QJsonObject& c) { editLane(c, u"qwen"_s, [](QJsonObject& l) { l[u"tenths_per_unit"_s] = 1.5; }); },
     "catalogue.lanes.qwen.tenths_per_unit: must be a whole number"},
    {"unknown language",
     [](QJsonObject& c) {
         editLane(c, u"gemini"_s, [](QJsonObject& l) { l[u"languages"_s] = QJsonArray{u"en"_s, u"xx"_s}; });
     },
     "catalogue.lanes.gemini.languages: unknown language code \"xx\""},
    {"key variable unset",
     [](QJsonObject& c) {
         editLane(c, u"gemini"_s, [](QJsonObject& l) { l[u"api_key_env"_s] = u"NOT_SET_ANYWHERE"_s; });
     },
     "catalogue.lanes.gemini.api_key_env: the environment variable NOT_SET_ANYWHERE is not set"},
    {"key twice",
     [](QJsonObject& c) { editLane(c, u"qwen"_s, [](QJsonObject& l) { l[u"api_key"_s] = u"inline"_s; }); },
     "catalogue.lanes.qwen.api_key: give either api_key or api_key_env, not both"},
    {"provider over plain http",
     [](QJsonObject& c) {
         editLane(c, u"qwen"_s, [](QJsonObject& l) { l[u"api_base"_s] = u"http://dashscope.example.com"_s; });
     },
     "catalogue.lanes.qwen.api_base: plain http is allowed only for loopback hosts"},
    {"unknown lane",
     [](QJsonObject& c) {
         QJsonObject catalogue = c[u"catalogue"_s].toObject();
         QJsonObject lanes = catalogue[u"lanes"_s].toObject();
         lanes[u"whisper"_s] = QJsonObject{};
         catalogue[u"lanes"_s] = lanes;
         c[u"catalogue"_s] = catalogue;
     },
     "catalogue.lanes.whisper: unknown key"},
    {"long-term key on gemini",
     [](QJsonObject& c) {
         editLane(c, u"gemini"_s, [](QJsonObject& l) { l[u"allow_long_term_key"_s] = true; });
     },
     "catalogue.lanes.gemini.allow_long_term_key: applies to qwen lanes only"},
    {"qwen model without a documented setup",
     [](QJsonObject& c) {
         editLane(c, u"qwen"_s, [](QJsonObject& l) { l[u"model"_s] = u"qwen-omni-turbo-realtime"_s; });
     },
     "catalogue.lanes.qwen.model: \"qwen-omni-turbo-realtime\" is not a supported Qwen model (supported: "
     "qwen3-livetranslate-flash-realtime, qwen3.5-livetranslate-flash-realtime, "
     "qwen3.5-livetranslate-flash-realtime-2026-05-19, qwen3.8-livetranslate-flash-realtime)"},
    {"openai model outside the translation endpoint",
     [](QJsonObject& c) {
         editLane(c, u"openai"_s, [](QJsonObject& l) { l[u"model"_s] = u"gpt-realtime"_s; });
     },
     "catalogue.lanes.openai.model: \"gpt-realtime\" is not served by the translation endpoint (supported: "
     "gpt-realtime-translate)"},
    {"voice on the openai lane",
     [](QJsonObject& c) { editLane(c, u"openai"_s, [](QJsonObject& l) { l[u"voice"_s] = u"marin"_s; }); },
     "catalogue.lanes.openai.voice: gpt-realtime-translate takes no voice: it follows the speaker's"},
    {"openai lane with a language it neither hears nor speaks",
     [](QJsonObject& c) {
         editLane(c, u"openai"_s, [](QJsonObject& l) { l[u"languages"_s] = QJsonArray{u"en"_s, u"ur"_s}; });
     },
     "catalogue.lanes.openai.languages: gpt-realtime-translate does not take \"ur\""},
    {"language the model does not take",
     [](QJsonObject& c) {
         editLane(c, u"qwen"_s, [](QJsonObject& l) { l[u"languages"_s] = QJsonArray{u"en"_s, u"zh_tw"_s}; });
     },
     "catalogue.lanes.qwen.languages: qwen3-livetranslate-flash-realtime does not take \"zh_tw\""},
    {"qwen3.8 without its workspace host",
     [](QJsonObject& c) {
         editLane(c, u"qwen"_s, [](QJsonObject& l) {
             l[u"model"_s] = u"qwen3.8-livetranslate-flash-realtime"_s;
             l.remove(u"realtime_url"_s);
         });
     },
     "catalogue.lanes.qwen.realtime_url: is required for qwen3.8-livetranslate-flash-realtime: "
     "wss://{WorkspaceId}.<region>.maas.aliyuncs.com/api-ws/v1/realtime"},
    {"voice the model does not list",
     [](QJsonObject& c) { editLane(c, u"qwen"_s, [](QJsonObject& l) { l[u"voice"_s] = u"Puck"_s; }); },
     "catalogue.lanes.qwen.voice: qwen3-livetranslate-flash-realtime has no voice \"Puck\" (its voices: "
     "Cherry, "},
    {"voice for a model without presets",
     [](QJsonObject& c) {
         editLane(c, u"gemini"_s, [](QJsonObject& l) {
             l[u"model"_s] = u"gemini-3.5-live-translate-preview"_s;
             l[u"voice"_s] = u"Kore"_s;
         });
     },
     "catalogue.lanes.gemini.voice: gemini-3.5-live-translate-preview takes no preset voice"},
    {"team glossary term too long",
     [](QJsonObject& c) {
         QJsonObject catalogue = c[u"catalogue"_s].toObject();
         catalogue[u"glossary"_s] =
             QJsonArray{QJsonObject{{u"source_lang"_s, u"en"_s},
                                    {u"target_lang"_s, u"zh"_s},
                                    {u"terms"_s, QJsonArray{QJsonObject{{u"term"_s, u"x"_s.repeated(81)},
                                                                        {u"translation"_s, u"y"_s}}}}}};
         c[u"catalogue"_s] = catalogue;
     },
     "catalogue.glossary[0].terms: has a term or translation longer than 80 characters"},
    {"team glossary for an unknown pair",
     [](QJsonObject& c) {
         QJsonObject catalogue = c[u"catalogue"_s].toObject();
         catalogue[u"glossary"_s] = QJsonArray{QJsonObject{
             {u"source_lang"_s, u"en"_s}, {u"target_lang"_s, u"klingon"_s}, {u"terms"_s, QJsonArray{}}}};
         c[u"catalogue"_s] = catalogue;
     },
     "catalogue.glossary[0]: needs two different known language codes"},
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const BadConfig& config, std::ostream* out) {
    *out << config.name;
}

class BadConfigTest : public ::testing::TestWithParam<BadConfig> {};

TEST_P(BadConfigTest, IsRefusedWithItsKeyAndReason) {
    QJsonObject config = validConfig();
    GetParam().change(config);
    QString error;
    EXPECT_FALSE(ServerConfig::fromJson(config, u"/tmp"_s, ServerProcess::keys(), &error));
    EXPECT_TRUE(error.startsWith(QString::fromUtf8(GetParam().expected))) << error.toStdString();
    EXPECT_FALSE(error.contains(QString::fromLatin1(kPastedKey)));
}

INSTANTIATE_TEST_SUITE_P(Table, BadConfigTest, ::testing::ValuesIn(kBadConfigs),
                         [](const ::testing::TestParamInfo<BadConfig>& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

TEST(ServerConfigTest, ReadsTheCatalogueAndTakesSecretsFromTheEnvironment) {
    QString error;
    const std::optional<ServerConfig> config =
        ServerConfig::fromJson(validConfig(), u"/srv/orvanta"_s, ServerProcess::keys(), &error);
    ASSERT_TRUE(config) << error.toStdString();
    EXPECT_EQ(config->database, u"sqlite:/srv/orvanta/server.sqlite"_s);
    EXPECT_EQ(config->codeDelivery, ServerConfig::CodeDelivery::log);
    ASSERT_NE(config->lane(u"gemini"_s), nullptr);
    EXPECT_EQ(config->lane(u"gemini"_s)->apiKey, QString::fromLatin1(FakeProvider::kGeminiKey));
    EXPECT_TRUE(config->lane(u"gemini"_s)->isPromo);
    EXPECT_EQ(config->lane(u"gemini"_s)->sessionSeconds, 600);
    EXPECT_EQ(config->lane(u"qwen"_s)->normalTenthsPerUnit, 10);
    EXPECT_FALSE(config->lane(u"qwen"_s)->isPromo);
    EXPECT_EQ(config->lane(u"qwen"_s)->sessionSeconds, 1800);
}

TEST(ServerConfigTest, TheProgramRefusesABadFileWithTheKeyAndReason) {
    QTemporaryDir folder;
    const QString path = folder.filePath(u"config.json"_s);
    QJsonObject config = validConfig();
    config[u"listen"_s] = u"192.0.2.1:443"_s;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(config).toJson());
    file.close();

    const ServerProcess::Run run = ServerProcess::run({u"--config"_s, path}, ServerProcess::keys());
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.errors.contains(u"bad configuration: listen: plain http is served on loopback only"_s))
        << run.errors.toStdString();

    const ServerProcess::Run missing = ServerProcess::run({u"--config"_s, folder.filePath(u"none.json"_s)});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_TRUE(missing.errors.contains(u"none.json"_s)) << missing.errors.toStdString();
}
// "listen" as an object carries the HTTP front's limits; behind a proxy no per-address cap applies by
// default.
TEST(ServerConfigTest, ReadsTheHttpLimits) {
    QJsonObject json = validConfig();
    json[u"listen"_s] = QJsonObject{{u"address"_s, u"127.0.0.1:9000"_s},
                                    {u"timeout_seconds"_s, 5},
                                    {u"max_connections"_s, 100},
                                    {u"max_header_bytes"_s, 8192},
                                    {u"workers"_s, 3}};
    json[u"behind_proxy"_s] = true;
    QString error;
    const std::optional<ServerConfig> config =
        ServerConfig::fromJson(json, u"/tmp"_s, ServerProcess::keys(), &error);
    ASSERT_TRUE(config) << error.toStdString();
    EXPECT_EQ(config->listenPort, 9000);
    EXPECT_EQ(config->limits.timeoutSeconds, 5);
    EXPECT_EQ(config->limits.maxConnections, 100);
    EXPECT_EQ(config->limits.maxHeaderBytes, 8192);
    EXPECT_EQ(config->limits.workers, 3);
    EXPECT_EQ(config->limits.maxConnectionsPerClient, 0);
    // The old switch meant a proxy on this machine.
    ASSERT_EQ(config->trustedProxies.size(), 2);
    EXPECT_TRUE(QHostAddress(u"127.0.0.1"_s)
                    .isInSubnet(config->trustedProxies[0].first, config->trustedProxies[0].second));

    const std::optional<ServerConfig> defaults =
        ServerConfig::fromJson(validConfig(), u"/tmp"_s, ServerProcess::keys(), &error);
    ASSERT_TRUE(defaults) << error.toStdString();
    EXPECT_EQ(defaults->limits.timeoutSeconds, 30);
    EXPECT_EQ(defaults->limits.maxConnectionsPerClient, 64);
}

// Files holding a secret are the owner's alone, or the server does not start, and says the chmod to run.
TEST(ServerConfigTest, RefusesSecretsOthersCanRead) {
    const struct {
        const char* name;
        const char* file;
        std::function<void(QJsonObject&, const QString&)> use;
        const char* refusal;
    } cases[] = {
        {"TLS key", "tls.key",
         [](QJsonObject& c, const QString& folder) {
             c[u"tls"_s] = QJsonObject{{u"certificate"_s, folder + u"/config.json"_s},
                                       {u"private_key"_s, folder + u"/tls.key"_s}};
         },
         "tls.private_key: the key %1/tls.key is readable or writable by others: run chmod 600 %1/tls.key"},
        {"inline key", "config.json",
         [](QJsonObject& c, const QString&) {
             editLane(c, u"gemini"_s, [](QJsonObject& l) {
                 l.remove(u"api_key_env"_s);
                 l[u"api_key"_s] = u"inline-key"_s;
             });
         },
         "config: the configuration holds keys inline, and %1/config.json is readable or writable by others: "
         "run chmod 600 %1/config.json"},
        {"SQLite store", "server.sqlite", [](QJsonObject&, const QString&) {},
         "database: the database %1/server.sqlite is readable or writable by others: run chmod 600 "
         "%1/server.sqlite"},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        QTemporaryDir folder;
        QJsonObject config = validConfig();
        entry.use(config, folder.path());
        QFile written(folder.filePath(u"config.json"_s));
        ASSERT_TRUE(written.open(QIODevice::WriteOnly));
        written.write(QJsonDocument(config).toJson());
        written.close();
        QFile secret(folder.filePath(QString::fromLatin1(entry.file)));
        if (!secret.exists()) {
            ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
            secret.write("secret");
            secret.close();
        }
        for (const auto& [mode, refused] :
             {std::pair{QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                            QFileDevice::ReadOther,
                        true},
              std::pair{QFileDevice::ReadOwner | QFileDevice::WriteOwner, false}}) {
            ASSERT_TRUE(secret.setPermissions(mode));
            QString error;
            const std::optional<ServerConfig> loaded =
                ServerConfig::load(folder.filePath(u"config.json"_s), ServerProcess::keys(), &error);
            EXPECT_EQ(!loaded, refused) << error.toStdString();
            if (refused) {
                EXPECT_TRUE(error.startsWith(QString::fromUtf8(entry.refusal).arg(folder.path())))
                    << error.toStdString();
            }
        }
    }
}
} // namespace

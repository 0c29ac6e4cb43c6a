#include "server/config/ServerConfig.h"

#include "backend/SetupPayload.h"
#include "common/EngineFamily.h"
#include "common/JsonRead.h"
#include "common/LogText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {
// The first problem found, as "<key>: <reason>".
struct Refusal {
    QString message;
};

[[noreturn]] void refuse(const QString& key, const QString& reason) {
    throw Refusal{key + u": "_s + reason};
}

const QStringList& knownLanguages() {
    static const QStringList codes{u"zh"_s, u"zh_tw"_s, u"ja"_s, u"en"_s, u"ko"_s, u"vi"_s, u"ne"_s,
                                   u"si"_s, u"id"_s,    u"ur"_s, u"hi"_s, u"th"_s, u"fr"_s, u"es"_s,
                                   u"de"_s, u"it"_s,    u"pt"_s, u"ru"_s, u"tr"_s};
    return codes;
}

// Reads one JSON object of the file, naming every key by its full path in refusals.
class Section {
public:
    Section(QJsonObject object, QString path, const QProcessEnvironment& environment, QStringList allowed)
        : m_object(std::move(object))
        , m_path(std::move(path))
        , m_environment(environment) {
        for (auto it = m_object.begin(); it != m_object.end(); ++it) {
            if (!allowed.contains(it.key()))
                refuse(name(it.key()), u"unknown key"_s);
        }
    }

    QString name(const QString& key) const { return m_path.isEmpty() ? key : m_path + u'.' + key; }
    bool has(const QString& key) const { return m_object.contains(key); }

    QString text(const QString& key, const QString& fallback = {}) const {
        if (!has(key))
            return fallback;
        const std::optional<QString> value = JsonRead::string(m_object, key);
        if (!value)
            refuse(name(key), u"must be a string"_s);
        return *value;
    }

    qint64 integer(const QString& key, qint64 fallback, qint64 minimum, qint64 maximum) const {
        if (!has(key))
            return fallback;
        const std::optional<qint64> value = JsonRead::integer(m_object, key);
        if (!value)
            refuse(name(key), u"must be a whole number"_s);
        if (*value < minimum || *value > maximum)
            refuse(name(key), u"must be between %1 and %2"_s.arg(minimum).arg(maximum));
        return *value;
    }

    bool flag(const QString& key, bool fallback) const {
        if (!has(key))
            return fallback;
        if (!m_object.value(key).isBool())
            refuse(name(key), u"must be true or false"_s);
        return m_object.value(key).toBool();
    }

    std::optional<Section> section(const QString& key, QStringList allowed) const {
        if (!has(key))
            return std::nullopt;
        if (!m_object.value(key).isObject())
            refuse(name(key), u"must be an object"_s);
        return Section(m_object.value(key).toObject(), name(key), m_environment, std::move(allowed));
    }

    // A secret given inline under `key` or by the environment variable named under "<key>_env".
    // Blank is refused as if missing. Neither the value nor a key pasted where the variable's name goes is
    // ever repeated in a refusal.
    QString secret(const QString& key) const {
        const QString envKey = key + u"_env"_s;
        if (has(key) && has(envKey))
            refuse(name(key), u"give either %1 or %2, not both"_s.arg(key, envKey));
        if (!has(envKey)) {
            const QString value = text(key);
            if (!value.isEmpty() && value.trimmed().isEmpty())
                refuse(name(key), u"is blank"_s);
            return value;
        }
        static const QRegularExpression variableName(u"^[A-Za-z_][A-Za-z0-9_]{0,63}$"_s);
        const QString variable = text(envKey);
        if (!variableName.match(variable).hasMatch())
            refuse(name(envKey),
                   u"must be the name of an environment variable (letters, digits and _), not the "
                   "secret itself"_s);
        if (m_environment.value(variable).trimmed().isEmpty())
            refuse(name(envKey), u"the environment variable %1 is not set"_s.arg(variable));
        return m_environment.value(variable);
    }

    QUrl url(const QString& key, const QString& fallback, const QStringList& schemes) const {
        const QString written = text(key, fallback);
        const QUrl parsed(written, QUrl::StrictMode);
        if (!parsed.isValid() || parsed.host().isEmpty() || !schemes.contains(parsed.scheme()))
            refuse(name(key), u"must be a URL starting with %1"_s.arg(schemes.join(u"://, "_s) + u"://"_s));
        return parsed;
    }

    const QJsonObject& object() const { return m_object; }
    const QProcessEnvironment& environment() const { return m_environment; }

private:
    QJsonObject m_object;
    QString m_path;
    const QProcessEnvironment& m_environment;
};

// A file holding a secret must be the owner's alone.
void requirePrivate(const QString& key, const QString& path, const QString& what) {
    const QFileInfo file(path);
    if (file.exists() && (file.permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                QFileDevice::ReadOther | QFileDevice::WriteOther)))
        refuse(key, u"%1 %2 is readable or writable by others: run chmod 600 %2"_s.arg(what, path));
}

bool isLoopback(const QUrl& url) {
    const QHostAddress address(url.host());
    return url.host() == u"localhost" || (!address.isNull() && address.isLoopback());
}

// Plain http/ws to a provider would carry the operator's key in clear: only on loopback (test fakes).
void requireSecure(const QUrl& url, const QString& key) {
    if ((url.scheme() == u"http" || url.scheme() == u"ws") && !isLoopback(url))
        refuse(key, u"plain %1 is allowed only for loopback hosts"_s.arg(url.scheme()));
}

// What a lane of each family uses when its configuration does not say.
struct Defaults {
    QString model;
    qint64 sessionSeconds;
    QString apiBase;
    QString realtimeUrl;
};

Defaults defaultsOf(EngineFamily engine) {
    switch (engine.value()) {
    case EngineFamily::qwen:
        // Qwen's realtime sessions last longer than Gemini's.
        return {QString::fromLatin1(SetupPayload::kDefaultQwenModel), 1800,
                u"https://dashscope-intl.aliyuncs.com"_s,
                u"wss://dashscope-intl.aliyuncs.com/api-ws/v1/realtime"_s};
    case EngineFamily::openai:
        // The pages state no length for a translation session; voice-agent sessions end at 60 minutes
        // (Realtime conversations guide), so the application renews well before.
        return {QString::fromLatin1(SetupPayload::kDefaultOpenAiModel), 1800, u"https://api.openai.com/v1"_s,
                u"wss://api.openai.com/v1/realtime/translations"_s};
    case EngineFamily::gemini:
        break;
    }
    // Gemini Live ends a connection after about ten minutes.
    return {QString::fromLatin1(SetupPayload::kDefaultGeminiModel), 600,
            u"https://generativelanguage.googleapis.com/v1alpha"_s,
            u"wss://generativelanguage.googleapis.com/ws/"
            "google.ai.generativelanguage.v1alpha.GenerativeService.BidiGenerateContentConstrained"_s};
}

ServerConfig::Lane readLane(const QString& key, const Section& lane) {
    ServerConfig::Lane out;
    out.key = key;
    out.tenthsPerUnit = lane.integer(u"tenths_per_unit"_s, -1, 0, 1'000'000);
    if (out.tenthsPerUnit < 0)
        refuse(lane.name(u"tenths_per_unit"_s), u"is required"_s);
    out.normalTenthsPerUnit = lane.integer(u"normal_tenths_per_unit"_s, out.tenthsPerUnit, 0, 1'000'000);
    out.isPromo = lane.flag(u"is_promo"_s, out.tenthsPerUnit < out.normalTenthsPerUnit);
    if (!lane.has(u"languages"_s))
        refuse(lane.name(u"languages"_s), u"is required"_s);
    const std::optional<QStringList> languages = JsonRead::stringArray(lane.object(), u"languages");
    if (!languages || languages->size() < 2)
        refuse(lane.name(u"languages"_s), u"must be a list of at least two language codes"_s);
    for (const QString& code : *languages) {
        if (!knownLanguages().contains(code))
            refuse(lane.name(u"languages"_s), u"unknown language code \"%1\""_s.arg(code));
    }
    out.languages = *languages;
    const EngineFamily engine = EngineFamily::of(key);
    const Defaults defaults = defaultsOf(engine);
    out.model = lane.text(u"model"_s);
    if (out.model.isEmpty())
        out.model = defaults.model;
    const std::optional<SetupPayload::Family> family = SetupPayload::familyOf(key, out.model);
    if (!family && engine == EngineFamily::openai)
        refuse(lane.name(u"model"_s),
               u"\"%1\" is not served by the translation endpoint (supported: %2)"_s.arg(out.model,
                                                                                         defaults.model));
    if (!family)
        refuse(lane.name(u"model"_s), u"\"%1\" is not a supported Qwen model (supported: %2)"_s.arg(
                                          out.model, SetupPayload::qwenModels().join(u", "_s)));
    for (const QString& code : out.languages) {
        if (!SetupPayload::supports(*family, code))
            refuse(lane.name(u"languages"_s), u"%1 does not take \"%2\""_s.arg(out.model, code));
    }
    // The 3.8 model is served only on the workspace's own host (Qwen-LiveTranslate-Realtime WebSocket
    // access), which has no default.
    if (family == SetupPayload::Family::qwen38 && !lane.has(u"realtime_url"_s))
        refuse(lane.name(u"realtime_url"_s),
               u"is required for %1: wss://{WorkspaceId}.<region>.maas.aliyuncs.com/api-ws/v1/realtime"_s.arg(
                   out.model));
    out.apiKey = lane.secret(u"api_key"_s);
    if (out.apiKey.isEmpty())
        refuse(lane.name(u"api_key"_s), u"is required (or api_key_env)"_s);
    out.sessionSeconds = lane.integer(u"session_seconds"_s, defaults.sessionSeconds, 60, 7200);
    out.apiBase = lane.url(u"api_base"_s, defaults.apiBase, {u"https"_s, u"http"_s});
    requireSecure(out.apiBase, lane.name(u"api_base"_s));
    out.realtimeUrl = lane.url(u"realtime_url"_s, defaults.realtimeUrl, {u"wss"_s, u"ws"_s});
    requireSecure(out.realtimeUrl, lane.name(u"realtime_url"_s));
    out.allowLongTermKey = lane.flag(u"allow_long_term_key"_s, false);
    // A preset voice of the model (Gemini speechConfig, Qwen's voice list); the model's default without.
    out.voice = lane.text(u"voice"_s);
    // OpenAI's lane has a sentence of its own below.
    if (engine != EngineFamily::openai && !out.voice.isEmpty() &&
        !SetupPayload::takesVoice(*family, out.model, out.voice)) {
        const QStringList voices = SetupPayload::voices(*family, out.model);
        refuse(lane.name(u"voice"_s), voices.isEmpty() ? u"%1 takes no preset voice"_s.arg(out.model)
                                                       : u"%1 has no voice \"%2\" (its voices: %3)"_s.arg(
                                                             out.model, out.voice, voices.join(u", "_s)));
    }
    if (engine != EngineFamily::qwen && lane.has(u"allow_long_term_key"_s))
        refuse(lane.name(u"allow_long_term_key"_s), u"applies to qwen lanes only"_s);
    // The translation model follows the speaker's voice and takes no voice parameter (cookbook, "Key
    // differences").
    if (engine == EngineFamily::openai && lane.has(u"voice"_s))
        refuse(lane.name(u"voice"_s), u"%1 takes no voice: it follows the speaker's"_s.arg(out.model));
    return out;
}

QString resolvePath(const QString& path, const QString& baseFolder) {
    return QDir::isAbsolutePath(path) ? path : QDir(baseFolder).absoluteFilePath(path);
}

// "credential:NAME" is a file systemd handed the service (LoadCredential=NAME:…), else a path as above.
QString resolveFile(const QString& key, const QString& path, const QString& baseFolder,
                    const QProcessEnvironment& environment) {
    if (!path.startsWith(u"credential:"))
        return resolvePath(path, baseFolder);
    const QString name = path.mid(11);
    const QString folder = environment.value(u"CREDENTIALS_DIRECTORY"_s);
    if (folder.isEmpty())
        refuse(key, u"%1 needs systemd's LoadCredential= (CREDENTIALS_DIRECTORY is not set)"_s.arg(path));
    if (name.isEmpty() || name.contains(u'/') || name.startsWith(u'.'))
        refuse(key, u"a credential's name is a file name"_s);
    return QDir(folder).filePath(name);
}

// Whether the file itself holds a secret (a provider key, the SMTP password, a database password).
bool holdsSecrets(const QJsonObject& root) {
    const QJsonObject lanes = root.value(u"catalogue"_s).toObject().value(u"lanes"_s).toObject();
    for (const QJsonValue& lane : lanes) {
        if (lane.toObject().contains(u"api_key"_s))
            return true;
    }
    if (root.value(u"sign_in"_s).toObject().value(u"smtp"_s).toObject().contains(u"password"_s))
        return true;
    return !QUrl(root.value(u"database"_s).toString()).password().isEmpty();
}

const QStringList kRootKeys{u"listen"_s,   u"tls"_s,          u"behind_proxy"_s, u"trusted_proxies"_s,
                            u"database"_s, u"database_env"_s, u"sign_in"_s,      u"catalogue"_s};

// The team glossary: [{"source_lang", "target_lang", "terms": [{"term", "translation"}]}], one per pair,
// held to the limits a member's own glossary is held to.
QList<Glossary> readGlossaries(const Section& catalogue) {
    QList<Glossary> glossaries;
    if (!catalogue.has(u"glossary"_s))
        return glossaries;
    const QString key = catalogue.name(u"glossary"_s);
    const QJsonValue value = catalogue.object().value(u"glossary"_s);
    if (!value.isArray())
        refuse(key, u"must be a list of {source_lang, target_lang, terms}"_s);
    const QJsonArray pairs = value.toArray();
    for (qsizetype i = 0; i < pairs.size(); ++i) {
        const QString at = u"%1[%2]"_s.arg(key).arg(i);
        if (!pairs.at(i).isObject())
            refuse(at, u"must be an object"_s);
        const Section pair(pairs.at(i).toObject(), at, catalogue.environment(),
                           {u"source_lang"_s, u"target_lang"_s, u"terms"_s});
        Glossary glossary{pair.text(u"source_lang"_s), pair.text(u"target_lang"_s), {}};
        if (!knownLanguages().contains(glossary.source) || !knownLanguages().contains(glossary.target) ||
            glossary.source == glossary.target)
            refuse(at, u"needs two different known language codes as source_lang and target_lang"_s);
        for (const Glossary& earlier : glossaries) {
            if (earlier.source == glossary.source && earlier.target == glossary.target)
                refuse(at, u"repeats the pair %1 → %2"_s.arg(glossary.source, glossary.target));
        }
        const std::optional<QList<Glossary::Term>> terms =
            Glossary::termsFromJson(pair.object().value(u"terms"_s));
        if (!terms)
            refuse(pair.name(u"terms"_s), u"must be a list of {term, translation}"_s);
        glossary.terms = *terms;
        switch (glossary.problem()) {
        case Glossary::Problem::none:
            break;
        case Glossary::Problem::tooMany:
            refuse(pair.name(u"terms"_s), u"has more than %1 terms"_s.arg(Glossary::kMaxTerms));
        case Glossary::Problem::tooLong:
            refuse(pair.name(u"terms"_s),
                   u"has a term or translation longer than %1 characters"_s.arg(Glossary::kMaxLength));
        case Glossary::Problem::invalid:
            refuse(pair.name(u"terms"_s),
                   u"has an empty or repeated term, or one with a control character"_s);
        }
        glossaries.append(std::move(glossary));
    }
    return glossaries;
}

QString readDatabase(const Section& root, const QString& baseFolder) {
    QString database = root.secret(u"database"_s);
    if (database.isEmpty())
        database = u"sqlite:orvanta-server.sqlite"_s;
    if (database.startsWith(u"sqlite:")) {
        const QString path = resolvePath(database.mid(7), baseFolder);
        // Created owner-only when new; one made readable since holds every account and token hash.
        requirePrivate(u"database"_s, path, u"the database"_s);
        return u"sqlite:"_s + path;
    }
    if (!database.startsWith(u"postgresql://") && !database.startsWith(u"postgres://"))
        refuse(u"database"_s, u"must be sqlite:<path> or a postgresql:// URL"_s);
    return database;
}

ServerConfig read(const QJsonObject& json, const QString& baseFolder,
                  const QProcessEnvironment& environment) {
    const Section root(json, {}, environment, kRootKeys);
    ServerConfig config;

    // "listen" is the address alone, or an object with the address and the HTTP front's limits.
    const std::optional<Section> front =
        root.object().value(u"listen"_s).isObject()
            ? root.section(u"listen"_s,
                           {u"address"_s, u"timeout_seconds"_s, u"max_connections"_s,
                            u"max_connections_per_client"_s, u"max_header_bytes"_s, u"workers"_s})
            : std::nullopt;
    const QString listenKey = front ? u"listen.address"_s : u"listen"_s;
    const QString listen =
        front ? front->text(u"address"_s, u"127.0.0.1:8788"_s) : root.text(u"listen"_s, u"127.0.0.1:8788"_s);
    const qsizetype colon = listen.lastIndexOf(u':');
    bool portOk = false;
    const uint port = colon > 0 ? listen.mid(colon + 1).toUInt(&portOk) : 0;
    config.listenAddress = QHostAddress(colon > 0 ? listen.left(colon).remove(u'[').remove(u']') : QString());
    if (colon > 0 && portOk && config.listenAddress.isNull() && !listen.left(colon).isEmpty())
        refuse(listenKey, u"\"%1\" is a host name: give an IP address, for example 127.0.0.1:%2 or [::1]:%2"_s
                              .arg(LogText::masked(listen.left(colon), 60))
                              .arg(port));
    if (colon <= 0 || !portOk || port > 65535 || config.listenAddress.isNull())
        refuse(listenKey, u"must be ADDRESS:PORT, for example 127.0.0.1:8788"_s);
    config.listenPort = static_cast<quint16>(port);

    if (const std::optional<Section> tls = root.section(u"tls"_s, {u"certificate"_s, u"private_key"_s})) {
        if (tls->text(u"certificate"_s).isEmpty() || tls->text(u"private_key"_s).isEmpty())
            refuse(u"tls"_s, u"needs both certificate and private_key"_s);
        config.tlsCertificatePath =
            resolveFile(u"tls.certificate"_s, tls->text(u"certificate"_s), baseFolder, environment);
        config.tlsKeyPath =
            resolveFile(u"tls.private_key"_s, tls->text(u"private_key"_s), baseFolder, environment);
        for (const auto& [key, path] : {std::pair{u"tls.certificate"_s, config.tlsCertificatePath},
                                        std::pair{u"tls.private_key"_s, config.tlsKeyPath}}) {
            if (!QFileInfo(path).isReadable())
                refuse(key, u"cannot read %1"_s.arg(path));
        }
        requirePrivate(u"tls.private_key"_s, config.tlsKeyPath, u"the key"_s);
    }
    if (!config.usesTls() && !config.listenAddress.isLoopback())
        refuse(listenKey, u"plain http is served on loopback only: listen on 127.0.0.1 behind a reverse "
                          "proxy, or configure tls"_s);
    // An older file's "behind_proxy": true meant a proxy on this machine (plain http is served on loopback
    // only): its forwarded address is believed from loopback peers alone.
    if (root.has(u"behind_proxy"_s) && root.has(u"trusted_proxies"_s))
        refuse(u"behind_proxy"_s, u"replaced by trusted_proxies: give only trusted_proxies"_s);
    if (root.flag(u"behind_proxy"_s, false))
        config.trustedProxies = {{QHostAddress(QHostAddress::LocalHost), 8},
                                 {QHostAddress(QHostAddress::LocalHostIPv6), 128}};
    if (root.has(u"trusted_proxies"_s)) {
        const std::optional<QStringList> proxies = JsonRead::stringArray(root.object(), u"trusted_proxies");
        if (!proxies)
            refuse(u"trusted_proxies"_s, u"must be a list of addresses (\"127.0.0.1\", \"10.0.0.0/8\")"_s);
        for (const QString& proxy : *proxies) {
            std::pair<QHostAddress, int> subnet = QHostAddress::parseSubnet(proxy);
            if (!proxy.contains(u'/'))
                subnet = {QHostAddress(proxy),
                          QHostAddress(proxy).protocol() == QAbstractSocket::IPv6Protocol ? 128 : 32};
            if (subnet.first.isNull())
                refuse(u"trusted_proxies"_s,
                       u"\"%1\" is not an address or ADDRESS/BITS"_s.arg(LogText::masked(proxy, 60)));
            config.trustedProxies.append(subnet);
        }
    }
    if (front) {
        config.limits.timeoutSeconds = static_cast<int>(front->integer(u"timeout_seconds"_s, 30, 1, 3600));
        config.limits.maxConnections =
            static_cast<int>(front->integer(u"max_connections"_s, 1024, 1, 1'000'000));
        config.limits.maxHeaderBytes =
            front->integer(u"max_header_bytes"_s, 32 * 1024, 4 * 1024, 1024 * 1024);
        config.limits.workers = static_cast<int>(front->integer(u"workers"_s, 8, 1, 1024));
    }
    // Behind a proxy every connection comes from the proxy's address: no per-address cap unless asked.
    const int perClient = config.trustedProxies.isEmpty() ? 64 : 0;
    config.limits.maxConnectionsPerClient =
        front ? static_cast<int>(front->integer(u"max_connections_per_client"_s, perClient, 0, 1'000'000))
              : perClient;

    config.database = readDatabase(root, baseFolder);

    if (const std::optional<Section> signIn =
            root.section(u"sign_in"_s, {u"codes"_s, u"smtp"_s, u"open_sign_up"_s, u"starting_balance"_s,
                                        u"token_lifetime_days"_s})) {
        const QString codes = signIn->text(u"codes"_s, u"log"_s);
        if (codes == u"smtp")
            config.codeDelivery = ServerConfig::CodeDelivery::smtp;
        else if (codes != u"log")
            refuse(u"sign_in.codes"_s,
                   u"must be \"log\" (single user: codes in the server's log) or \"smtp\""_s);
        config.openSignUp = signIn->flag(u"open_sign_up"_s, false);
        config.startingBalance = signIn->integer(u"starting_balance"_s, 0, 0, 1'000'000'000);
        config.tokenLifetimeSeconds = signIn->integer(u"token_lifetime_days"_s, 90, 1, 3650) * 24 * 3600;
        const std::optional<Section> smtp = signIn->section(
            u"smtp"_s, {u"url"_s, u"starttls"_s, u"username"_s, u"password"_s, u"password_env"_s, u"from"_s});
        if (config.codeDelivery == ServerConfig::CodeDelivery::smtp) {
            if (!smtp)
                refuse(u"sign_in.smtp"_s, u"is required when codes are sent by smtp"_s);
            config.smtp.url = smtp->url(u"url"_s, {}, {u"smtp"_s, u"smtps"_s});
            config.smtp.requireStartTls = smtp->flag(u"starttls"_s, config.smtp.url.scheme() == u"smtp");
            if (config.smtp.url.scheme() == u"smtp" && !config.smtp.requireStartTls &&
                !isLoopback(config.smtp.url))
                refuse(u"sign_in.smtp.starttls"_s, u"plain smtp is allowed only to a loopback relay"_s);
            config.smtp.username = smtp->text(u"username"_s);
            config.smtp.password = smtp->secret(u"password"_s);
            config.smtp.from = smtp->text(u"from"_s);
            if (config.smtp.from.isEmpty())
                refuse(u"sign_in.smtp.from"_s, u"is required"_s);
            if (config.smtp.from.contains(u'\r') || config.smtp.from.contains(u'\n'))
                refuse(u"sign_in.smtp.from"_s, u"must be one line"_s);
        }
    }

    const std::optional<Section> catalogue =
        root.section(u"catalogue"_s, {u"unit_seconds"_s, u"min_velk_points"_s, u"mints_per_hour"_s,
                                      u"hold_seconds"_s, u"lanes"_s, u"glossary"_s});
    if (!catalogue)
        refuse(u"catalogue"_s, u"is required: at least one lane with its provider key"_s);
    config.unitSeconds = catalogue->integer(u"unit_seconds"_s, 3, 1, 3600);
    config.minVelkPoints = catalogue->integer(u"min_velk_points"_s, 60, -1'000'000, 1'000'000'000);
    config.mintsPerHour = catalogue->integer(u"mints_per_hour"_s, 120, 1, 100'000);
    config.holdSeconds = catalogue->integer(u"hold_seconds"_s, 60, 0, 7200);
    QStringList families;
    for (const EngineFamily family : EngineFamily::all())
        families.append(family.name());
    const std::optional<Section> lanes = catalogue->section(u"lanes"_s, families);
    if (!lanes || lanes->object().isEmpty())
        refuse(u"catalogue.lanes"_s, u"needs at least one of \"%1\""_s.arg(families.join(u"\", \""_s)));
    static const QStringList laneKeys{u"tenths_per_unit"_s,
                                      u"normal_tenths_per_unit"_s,
                                      u"is_promo"_s,
                                      u"languages"_s,
                                      u"model"_s,
                                      u"session_seconds"_s,
                                      u"api_key"_s,
                                      u"api_key_env"_s,
                                      u"api_base"_s,
                                      u"realtime_url"_s,
                                      u"allow_long_term_key"_s,
                                      u"voice"_s};
    for (const QString& key : lanes->object().keys())
        config.lanes.append(readLane(key, *lanes->section(key, laneKeys)));
    config.glossaries = readGlossaries(*catalogue);
    return config;
}
} // namespace

const ServerConfig::Lane* ServerConfig::lane(const QString& key) const {
    for (const Lane& candidate : lanes) {
        if (candidate.key == key)
            return &candidate;
    }
    return nullptr;
}

std::optional<ServerConfig> ServerConfig::fromJson(const QJsonObject& root, const QString& baseFolder,
                                                   const QProcessEnvironment& environment, QString* error) {
    try {
        return read(root, baseFolder, environment);
    } catch (const Refusal& refusal) {
        *error = refusal.message;
        return std::nullopt;
    }
}

std::optional<QString> ServerConfig::loadDatabase(const QString& path, const QProcessEnvironment& environment,
                                                  QString* error) {
    const std::optional<QJsonObject> root = readFile(path, error);
    if (!root)
        return std::nullopt;
    try {
        return readDatabase(Section(*root, {}, environment, kRootKeys), QFileInfo(path).absolutePath());
    } catch (const Refusal& refusal) {
        *error = refusal.message;
        return std::nullopt;
    }
}

std::optional<ServerConfig> ServerConfig::load(const QString& path, const QProcessEnvironment& environment,
                                               QString* error) {
    const std::optional<QJsonObject> root = readFile(path, error);
    if (!root)
        return std::nullopt;
    if (holdsSecrets(*root)) {
        try {
            requirePrivate(u"config"_s, path, u"the configuration holds keys inline, and"_s);
        } catch (const Refusal& refusal) {
            *error = refusal.message + u" (or name the keys with api_key_env, password_env, database_env)"_s;
            return std::nullopt;
        }
    }
    return fromJson(*root, QFileInfo(path).absolutePath(), environment, error);
}

std::optional<QJsonObject> ServerConfig::readFile(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = path + u": "_s + file.errorString();
        return std::nullopt;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (!document.isObject()) {
        *error = path + u": not a JSON object ("_s +
                 (parseError.error == QJsonParseError::NoError
                      ? u"another kind of value"_s
                      : parseError.errorString() + u" at byte %1"_s.arg(parseError.offset)) +
                 u')';
        return std::nullopt;
    }
    return document.object();
}

#include "services/EmbeddedBackend.h"

#include "backend/SetupPayload.h"
#include "common/EngineFamily.h"
#include "common/RandomToken.h"
#include "services/Api.h"
#include "services/OwnKeyVoices.h"
#include "support/Log.h"

#include <QCoroFuture>
#include <QDateTime>
#include <QPromise>

using namespace Qt::StringLiterals;

namespace {
ProviderLane lane(const QString& key, const QString& model, const QString& apiKey) {
    ProviderLane made;
    made.key = key;
    // One per second of lane time: the store counts what a heartbeat owes as seconds.
    made.tenthsPerUnit = 1;
    made.normalTenthsPerUnit = 1;
    made.model = model;
    const std::optional<SetupPayload::Family> family = SetupPayload::familyOf(key, model);
    for (const QString& code : SetupPayload::languages()) {
        if (family && SetupPayload::supports(*family, code))
            made.languages.append(code);
    }
    made.apiKey = apiKey;
    return made;
}

QUrl withPath(QUrl base, const QString& path) {
    QString joined = base.path();
    while (joined.endsWith(u'/'))
        joined.chop(1);
    base.setPath(joined + path);
    return base;
}
} // namespace

QList<ProviderLane> EmbeddedBackend::lanesFor(const EngineKeys::Keys& keys) {
    const QUrl stand(qEnvironmentVariable("ORVANTA_PROVIDER_URL"), QUrl::StrictMode);
    const bool standIn = stand.isValid() && Api::isPermittedUrl(stand);
    QUrl standSocket = stand;
    standSocket.setScheme(stand.scheme() == u"https" ? u"wss"_s : u"ws"_s);
    // The constrained Live endpoint with ephemeral tokens is v1alpha only
    // (ai.google.dev/gemini-api/docs/ephemeral-tokens).
    const QString geminiSocket =
        u"/ws/google.ai.generativelanguage.v1alpha.GenerativeService.BidiGenerateContentConstrained"_s;
    QList<ProviderLane> lanes;
    if (!keys.gemini.isEmpty()) {
        const QString geminiKey = EngineFamily(EngineFamily::gemini).name();
        ProviderLane gemini = lane(geminiKey, OwnKeyVoices::modelOf(geminiKey), keys.gemini);
        // Gemini Live ends a connection after about ten minutes.
        gemini.sessionSeconds = 600;
        gemini.apiBase = standIn ? withPath(stand, u"/v1alpha"_s)
                                 : QUrl(u"https://generativelanguage.googleapis.com/v1alpha"_s);
        gemini.realtimeUrl = standIn ? withPath(standSocket, geminiSocket)
                                     : QUrl(u"wss://generativelanguage.googleapis.com"_s + geminiSocket);
        lanes.append(gemini);
    }
    if (!keys.dashscope.isEmpty()) {
        const QString qwenKey = EngineFamily(EngineFamily::qwen).name();
        ProviderLane qwen = lane(qwenKey, OwnKeyVoices::modelOf(qwenKey), keys.dashscope);
        qwen.sessionSeconds = 1800;
        // Model Studio's endpoints per region: dashscope-intl (Singapore) and dashscope (Beijing); a key
        // works only in the region it was made in.
        const QString host =
            keys.region == u"cn" ? u"dashscope.aliyuncs.com"_s : u"dashscope-intl.aliyuncs.com"_s;
        qwen.apiBase = standIn ? stand : QUrl(u"https://"_s + host);
        qwen.realtimeUrl = standIn ? withPath(standSocket, u"/api-ws/v1/realtime"_s)
                                   : QUrl(u"wss://"_s + host + u"/api-ws/v1/realtime"_s);
        lanes.append(qwen);
    }
    if (!keys.openai.isEmpty()) {
        ProviderLane openai = lane(EngineFamily(EngineFamily::openai).name(),
                                   QString::fromLatin1(SetupPayload::kDefaultOpenAiModel), keys.openai);
        // No length is stated for a translation session; voice-agent sessions end at 60 minutes (Realtime
        // conversations guide), so the lane renews well before, as the server's does.
        openai.sessionSeconds = 1800;
        // Realtime translation guide: client secrets from /v1/realtime/translations/client_secrets, the
        // socket at /v1/realtime/translations.
        openai.apiBase = standIn ? withPath(stand, u"/v1"_s) : QUrl(u"https://api.openai.com/v1"_s);
        openai.realtimeUrl = standIn ? withPath(standSocket, u"/v1/realtime/translations"_s)
                                     : QUrl(u"wss://api.openai.com/v1/realtime/translations"_s);
        lanes.append(openai);
    }
    return lanes;
}

EmbeddedBackend::EmbeddedBackend(const EngineKeys::Keys& keys, const QString& storePath)
    : m_lanes(lanesFor(keys))
    , m_store(storePath)
    , m_minter(m_lanes,
               [](const QString& warning) {
                   Log::write(u"engine_minter_warning", {{u"text"_s, warning}});
               })
    , m_token(RandomToken::make(32)) {
    Catalogue catalogue;
    catalogue.unitSeconds = 1;
    // The limit is enforced by the store: any time left may start a lane.
    catalogue.minVelkPoints = 0;
    for (const ProviderLane& lane : m_lanes)
        catalogue.offer(lane);
    BackendApi::Policy policy;
    policy.exhaustedError = u"usage_limit_reached"_s;
    m_api = std::make_unique<BackendApi>(std::move(catalogue), policy, m_store,
                                         static_cast<EngineMinter&>(*this), static_cast<CodeSender&>(*this),
                                         &QDateTime::currentMSecsSinceEpoch, [](const QString& line) {
                                             Log::write(u"embedded_backend", {{u"text"_s, line}});
                                         });
    m_store.addToken(m_token, OwnKeyStore::kAccountId, 0);
}

EmbeddedBackend::~EmbeddedBackend() = default;

void EmbeddedBackend::mint(const Order& order, Done done) {
    Order voiced = order;
    voiced.voice = OwnKeyVoices::chosen(order.engine, order.model);
    m_minter.mint(voiced, std::move(done));
}

void EmbeddedBackend::deliver(const QString&, const QString&, const QString&) {}

QCoro::Task<ApiReply> EmbeddedBackend::call(QString path, QJsonObject body, QString bearer) {
    auto promise = std::make_shared<QPromise<ApiReply>>();
    QFuture<ApiReply> future = promise->future();
    promise->start();
    m_api->handle(BackendApi::Call{path, body, bearer, u"local"_s}, [promise](const ApiReply& reply) {
        promise->addResult(reply);
        promise->finish();
    });
    co_await QFuture<void>(future);
    // A backend torn down while its provider call was out ends the call without an answer.
    if (future.resultCount() == 0)
        co_return ApiReply::error(503, u"engine_unavailable"_s);
    ApiReply reply = future.result();
    if (path == u"/api/user_get_profile" && reply.status == 200) {
        const QDate today = OwnKeyStore::dayOf(QDateTime::currentSecsSinceEpoch());
        QJsonObject usage{{u"seconds_today"_s, m_store.secondsOn(today)},
                          {u"seconds_month"_s, m_store.secondsInMonth(today)}};
        if (const std::optional<qint64> limit = m_store.monthlyLimitMinutes())
            usage.insert(u"monthly_limit_minutes"_s, *limit);
        reply.body.insert(u"usage"_s, usage);
    }
    co_return reply;
}

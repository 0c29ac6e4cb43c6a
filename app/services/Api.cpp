#include "services/Api.h"

#include "common/EngineFamily.h"
#include "common/JsonRead.h"
#include "services/EmbeddedBackend.h"
#include "services/OneShotBody.h"
#include "support/Log.h"
#include "support/UILang.h"

#include <QCoreApplication>
#include <QCoroNetworkReply>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <QTimeZone>

#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

Api::Bases Api::basesFor(const QUrl& backend) {
    QUrl root = backend;
    QString path = root.path();
    while (path.endsWith(u'/'))
        path.chop(1);
    root.setPath(path + u"/api"_s);
    Bases made{root, root};
    made.desktop.setPath(path + u"/desktop-api"_s);
    // A value that is not an absolute URL is ignored and the default stands.
    const QUrl override(qEnvironmentVariable("ORVANTA_DESKTOP_API"), QUrl::StrictMode);
    if (override.isValid() && !override.scheme().isEmpty() && !override.host().isEmpty())
        made.desktop = override;
    return made;
}

namespace {

struct DeleteLater {
    void operator()(QObject* object) const { object->deleteLater(); }
};

QJsonArray lanesJson(const QList<Api::LaneUsage>& lanes) {
    QJsonArray array;
    for (const Api::LaneUsage& lane : lanes) {
        array.append(QJsonObject{
            {u"lane_ref"_s, lane.laneRef}, {u"engine"_s, lane.engine}, {u"direction"_s, lane.direction}});
    }
    return array;
}

QDateTime fromMilliseconds(double milliseconds) {
    // Beyond this the date is meaningless; clamp instead of overflowing.
    constexpr double kLimit = 8.64e15;
    const double clamped = std::clamp(milliseconds, -kLimit, kLimit);
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::llround(clamped)), QTimeZone::utc());
}

// Request bodies without initializer lists, which GCC 12 cannot keep in a coroutine frame.
using Member = std::pair<QString, QJsonValue>;

template <typename... Members> QJsonObject members(const Members&... member) {
    QJsonObject object;
    (object.insert(member.first, member.second), ...);
    return object;
}

// The user reads a sentence for the situation; Qt's words and code go to the log with the call's path.
ApiError failureOf(const QNetworkReply& reply, NetworkProblem::Situation situation, const QString& detail) {
    NetworkProblem::log(
        NetworkProblem::Peer::server, situation,
        u"%1: %2 (QNetworkReply error %3)"_s.arg(reply.url().path(), detail).arg(int(reply.error())));
    return ApiError::transport(situation, detail);
}

// Why the answer did not arrive whole, or nothing when it did (whatever its status).
std::optional<ApiError> transportFailure(const QNetworkReply& reply, qint64 timeoutMs) {
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError error = reply.error();
    QString detail = reply.errorString();
    switch (error) {
    case QNetworkReply::NoError:
        return std::nullopt;
    // What Qt derives from an error status once the answer is complete; the status then decides. (Qt also
    // reports a body that fails to decompress as an unknown content error, whatever the status.)
    case QNetworkReply::ContentAccessDenied:
    case QNetworkReply::ContentOperationNotPermittedError:
    case QNetworkReply::ContentNotFoundError:
    case QNetworkReply::AuthenticationRequiredError:
    case QNetworkReply::ContentConflictError:
    case QNetworkReply::ContentGoneError:
    case QNetworkReply::UnknownContentError:
    case QNetworkReply::ProtocolInvalidOperationError:
    case QNetworkReply::InternalServerError:
    case QNetworkReply::OperationNotImplementedError:
    case QNetworkReply::ServiceUnavailableError:
    case QNetworkReply::UnknownServerError:
        if (status >= 400)
            return std::nullopt;
        break;
    case QNetworkReply::OperationCanceledError:
        // Nothing here cancels a call but the idle time-out.
        detail = u"no data from the server for %1 s"_s.arg(static_cast<double>(timeoutMs) / 1000.0);
        break;
    case QNetworkReply::ContentReSendError:
        detail = u"the connection closed before the server answered"_s;
        break;
    default:
        break;
    }
    return failureOf(reply, NetworkProblem::situationOf(error), detail);
}

void logMinted(const QString& direction, const MintedSession& minted, const QString& source,
               const QString& target) {
    Log::write(u"session_minted", {{u"direction"_s, direction},
                                   {u"engine"_s, minted.engine},
                                   {u"model"_s, minted.model},
                                   {u"source"_s, source},
                                   {u"target"_s, target}});
}

} // namespace

Api::Api() = default;

Api::~Api() = default;

Api::Bases Api::currentBases() const {
    // The embedded backend routes by the API's own paths, whatever server address is saved; without an
    // address the network refuses the empty host.
    if (m_embedded || !m_bases)
        return Bases{QUrl(u"/api"_s), QUrl(u"/desktop-api"_s)};
    return *m_bases;
}

QNetworkAccessManager& Api::manager() {
    Q_ASSERT(!QCoreApplication::instance() ||
             QThread::currentThread() == QCoreApplication::instance()->thread());
    if (!m_manager) {
        m_manager = std::make_unique<QNetworkAccessManager>();
        // A redirect could carry the bearer token elsewhere; every non-200 answer is an error anyway.
        m_manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    }
    return *m_manager;
}

QUrl Api::orvantaBase() const {
    return currentBases().orvanta;
}

QUrl Api::desktopBase() const {
    return currentBases().desktop;
}

void Api::setBackendUrl(const QUrl& backend) {
    m_bases = basesFor(backend);
}

void Api::setEmbedded(std::shared_ptr<EmbeddedBackend> backend) {
    m_embedded = std::move(backend);
}

std::optional<QString> Api::runToken() const {
    if (!m_embedded)
        return std::nullopt;
    return m_embedded->sessionToken();
}

bool Api::isPermittedUrl(const QUrl& url) {
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == u"https" || scheme == u"wss")
        return true;
    if (scheme != u"http" && scheme != u"ws")
        return false;
    const QString host = url.host().toLower();
    return host == u"localhost" || QHostAddress(host).isLoopback();
}

void Api::setTimeoutCap(std::chrono::milliseconds limit) {
    m_timeoutCapMs = limit.count();
}

QUrl Api::join(const QUrl& base, const QString& path) {
    QUrl url = base;
    QString joined = base.path();
    if (!joined.endsWith(u'/'))
        joined += u'/';
    url.setPath(joined + path);
    return url;
}

QString Api::errorCode(int status, const QByteArray& body) {
    QString code;
    const std::optional<QJsonObject> object = JsonRead::parseObject(body);
    if (const auto text = object ? JsonRead::string(*object, u"error") : std::nullopt) {
        code = *text;
    } else if (body.isValidUtf8()) {
        const QStringList pieces = QString::fromUtf8(body).trimmed().split(u' ', Qt::SkipEmptyParts);
        if (!pieces.isEmpty())
            code = pieces.first();
    }
    if (code.isEmpty())
        code = u"http_"_s + QString::number(status);
    return code;
}

QCoro::Task<QJsonObject> Api::post(Request request) {
    if (const std::shared_ptr<EmbeddedBackend> backend = m_embedded) {
        const ApiReply reply = co_await backend->call(request.url.path(), request.body, request.token);
        if (reply.status == 200)
            co_return reply.body;
        if (reply.status == 401 || reply.status == 403)
            throw ApiError::server(u"login_expired"_s);
        throw ApiError::server(JsonRead::stringOrEmpty(reply.body, u"error").isEmpty()
                                   ? u"http_"_s + QString::number(reply.status)
                                   : JsonRead::stringOrEmpty(reply.body, u"error"));
    }
    if (!isPermittedUrl(request.url))
        throw ApiError::server(u"insecure_url"_s);

    QNetworkRequest outgoing(request.url);
    outgoing.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
    if (!request.token.isEmpty())
        outgoing.setRawHeader("Authorization", "Bearer " + request.token.toUtf8());
    qint64 timeoutMs = request.timeoutSeconds * 1000LL;
    if (const qint64 cap = m_timeoutCapMs; cap > 0)
        timeoutMs = std::min(timeoutMs, cap);
    outgoing.setTransferTimeout(static_cast<int>(timeoutMs));

    // Every call is sent at most once: the body is streamed from a device that cannot be rewound, so Qt
    // cannot send it again on its own after a connection closed without an answer.
    const QByteArray body = QJsonDocument(request.body).toJson(QJsonDocument::Compact);
    outgoing.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
    outgoing.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    auto* upload = new OneShotBody(body);
    std::unique_ptr<QNetworkReply, DeleteLater> reply(manager().post(outgoing, upload));
    upload->setParent(reply.get());
    co_await reply.get();

    if (std::optional<ApiError> failure = transportFailure(*reply, timeoutMs))
        throw *std::move(failure);
    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!statusAttribute.isValid())
        throw failureOf(*reply, NetworkProblem::situationOf(reply->error()), reply->errorString());
    const int status = statusAttribute.toInt();
    const QByteArray content = reply->readAll();
    if (status == 200)
        co_return JsonRead::parseObject(content).value_or(QJsonObject{});
    if (status == 401 || status == 403)
        throw ApiError::server(u"login_expired"_s);
    // The user reads a sentence for the code; the code itself and the status stay here.
    const QString code = errorCode(status, content);
    Log::write(u"api_refused", {{u"path"_s, request.url.path()}, {u"status"_s, status}, {u"code"_s, code}});
    throw ApiError::server(code);
}

QCoro::Task<> Api::sendCode(const QString& email) {
    Request request{join(orvantaBase(), u"auth_send_code"_s),
                    members(Member{u"email"_s, email}, Member{u"lang"_s, UILang::current().apiCode()}),
                    {},
                    20};
    return sendCodeTask(std::move(request));
}

QCoro::Task<> Api::sendCodeTask(Request request) {
    co_await post(std::move(request));
    Log::write(u"code_sent"_s);
}

QCoro::Task<QString> Api::login(const QString& email, const QString& code) {
    Request request{join(orvantaBase(), u"auth_login"_s),
                    members(Member{u"email"_s, email}, Member{u"code"_s, code}),
                    {},
                    20};
    return loginTask(std::move(request));
}

QCoro::Task<QString> Api::loginTask(Request request) {
    const QJsonObject answer = co_await post(std::move(request));
    const QString token = JsonRead::stringOrEmpty(answer, u"access_token");
    if (token.isEmpty())
        throw ApiError::server(u"server_error"_s);
    Log::write(u"logged_in"_s);
    co_return token;
}

QCoro::Task<> Api::logout(const QString& token) {
    Request request{join(orvantaBase(), u"auth_logout"_s), {}, token, 20};
    return logoutTask(std::move(request));
}

QCoro::Task<> Api::logoutTask(Request request) {
    try {
        co_await post(std::move(request));
    } catch (const ApiError&) {
        // Signing out locally never depends on the backend.
    }
}

QCoro::Task<Api::Profile> Api::profile(const QString& token) {
    Request request{join(orvantaBase(), u"user_get_profile"_s), {}, token, 20};
    return profileTask(std::move(request));
}

QCoro::Task<Api::Profile> Api::profileTask(Request request) {
    const QJsonObject answer = co_await post(std::move(request));
    Profile profile;
    profile.userID = JsonRead::integer(answer, u"user_id").value_or(0);
    profile.velkPoints = JsonRead::integer(answer, u"velk_points").value_or(0);
    const bool virtualEmail = JsonRead::boolean(answer, u"login_email_is_virtual").value_or(false);
    profile.email = JsonRead::string(answer, virtualEmail ? u"bound_email" : u"email");
    if (const std::optional<QJsonObject> usage = JsonRead::object(answer, u"usage")) {
        profile.usage = Profile::Usage{JsonRead::integer(*usage, u"seconds_today").value_or(0),
                                       JsonRead::integer(*usage, u"seconds_month").value_or(0),
                                       JsonRead::integer(*usage, u"monthly_limit_minutes")};
    }
    co_return profile;
}

QCoro::Task<VoiceConfig> Api::config() {
    Request request{join(desktopBase(), u"config"_s), {}, {}, 10};
    return configTask(std::move(request));
}

QCoro::Task<VoiceConfig> Api::configTask(Request request) {
    const QJsonObject answer = co_await post(std::move(request));
    setSupportsHeartbeatReceipts(JsonRead::boolean(answer, u"heartbeat_receipts").value_or(false));
    co_return VoiceConfig::decode(answer);
}

QCoro::Task<MintedSession> Api::createSession(const QString& token, const QString& engine,
                                              const QString& sourceLang, const QString& targetLang,
                                              const QString& direction,
                                              const QList<Glossary::Term>& glossary) {
    QJsonObject body = members(Member{u"engine"_s, engine}, Member{u"source_lang"_s, sourceLang},
                               Member{u"target_lang"_s, targetLang}, Member{u"direction"_s, direction});
    // Sent only when there is one, so an older backend sees the request it knows.
    if (!glossary.isEmpty())
        body.insert(u"glossary"_s, Glossary::toJson(glossary));
    SessionRequest session{{join(desktopBase(), u"session/create"_s), std::move(body), token, 20},
                           engine,
                           sourceLang,
                           targetLang,
                           direction};
    return createSessionTask(std::move(session));
}

QCoro::Task<MintedSession> Api::createSessionTask(SessionRequest session) {
    const QJsonObject answer = co_await post(std::move(session.request));
    const std::optional<QString> wsText = JsonRead::string(answer, u"ws_url");
    const std::optional<QString> accessToken = JsonRead::string(answer, u"access_token");
    const std::optional<QJsonObject> setup = JsonRead::object(answer, u"setup_payload");
    const QUrl wsUrl(wsText.value_or(QString()), QUrl::StrictMode);
    if (!wsText || !accessToken || !setup || !wsUrl.isValid() || wsUrl.scheme().isEmpty() ||
        wsUrl.host().isEmpty())
        throw ApiError::server(u"server_error"_s);

    MintedSession minted;
    minted.wsUrl = wsUrl;
    minted.accessToken = *accessToken;
    minted.setupPayload = *setup;
    const QJsonObject input = JsonRead::object(answer, u"input_audio").value_or(QJsonObject{});
    const QJsonObject output = JsonRead::object(answer, u"output_audio").value_or(QJsonObject{});
    minted.engine = JsonRead::string(answer, u"engine").value_or(session.engine);
    // A backend that names no rate means its family's.
    const EngineFamily family = EngineFamily::of(minted.engine);
    minted.inputSampleRate = JsonRead::number(input, u"sample_rate").value_or(family.inputRateHz());
    minted.outputSampleRate = JsonRead::number(output, u"sample_rate").value_or(family.outputRateHz());
    minted.expiresAt = fromMilliseconds(JsonRead::number(answer, u"expires_at").value_or(0));
    minted.model = JsonRead::stringOrEmpty(answer, u"model");
    minted.laneRef = JsonRead::stringOrEmpty(answer, u"lane_ref");
    // Neither the engine credential nor the URL (which may carry it) is logged.
    logMinted(session.direction, minted, session.sourceLang, session.targetLang);
    co_return minted;
}

QCoro::Task<Api::Heartbeat> Api::heartbeat(const QString& token, const QString& sessionRef, qint64 seconds,
                                           const QList<LaneUsage>& lanes,
                                           const std::optional<QString>& reportID) {
    QJsonObject body = members(Member{u"session_ref"_s, sessionRef}, Member{u"seconds"_s, seconds},
                               Member{u"platform"_s, u"linux"_s}, Member{u"lanes"_s, lanesJson(lanes)});
    if (reportID)
        body.insert(u"report_id"_s, *reportID);
    Request request{join(desktopBase(), reportID ? u"session/heartbeat/receipt"_s : u"session/heartbeat"_s),
                    std::move(body), token, 20};
    return heartbeatTask(std::move(request));
}

QCoro::Task<Api::Heartbeat> Api::heartbeatTask(Request request) {
    const QJsonObject answer = co_await post(std::move(request));
    co_return Heartbeat{JsonRead::integer(answer, u"vp_charged").value_or(0),
                        JsonRead::integer(answer, u"velk_points").value_or(0)};
}

#include "ServerBackend.h"

#include "EmailAddress.h"
#include "RandomToken.h"
#include "ServerLog.h"
#include "engines/GeminiMinter.h"
#include "engines/QwenMinter.h"
#include "support/JsonRead.h"

#include <QDateTime>
#include <QJsonArray>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {
qint64 nowSeconds() {
    return QDateTime::currentSecsSinceEpoch();
}

ApiReply storageFailed(const AccountStore& store) {
    ServerLog::write(u"storage failure: "_s + store.lastError());
    return ApiReply::error(503, u"storage_unavailable"_s);
}

const ApiReply kLoginExpired = ApiReply::error(401, u"login_expired"_s);
} // namespace

ServerBackend::ServerBackend(const ServerConfig& config, AccountStore& store, CodeMailer& mailer,
                             QObject* parent)
    : QObject(parent)
    , m_config(config)
    , m_store(store)
    , m_mailer(mailer) {}

void ServerBackend::handle(const QString& path, const QJsonObject& body, const QString& bearer,
                           const QString& client, Done done) {
    if (path == u"/api/auth_send_code")
        return sendCode(body, client, std::move(done));
    if (path == u"/desktop-api/session/create")
        return createSession(body, bearer, std::move(done));
    if (path == u"/api/auth_login")
        return done(login(body));
    if (path == u"/api/auth_logout")
        return done(logout(bearer));
    if (path == u"/api/user_get_profile")
        return done(profile(bearer));
    if (path == u"/desktop-api/config")
        return done(config());
    if (path == u"/desktop-api/session/heartbeat")
        return done(heartbeat(body, bearer, false));
    if (path == u"/desktop-api/session/heartbeat/receipt")
        return done(heartbeat(body, bearer, true));
    done(ApiReply::error(404, u"not_found"_s));
}

void ServerBackend::sendCode(const QJsonObject& body, const QString& client, Done done) {
    const QString email = JsonRead::stringOrEmpty(body, u"email").trimmed();
    if (!EmailAddress::plausible(email))
        return done(ApiReply::error(400, u"email_invalid"_s));
    const AccountStore::IssuedCode issued =
        m_store.issueCode(email, client, m_config.openSignUp, nowSeconds());
    switch (issued.result) {
    case AccountStore::CodeIssue::failed:
        return done(storageFailed(m_store));
    case AccountStore::CodeIssue::tooSoon:
    case AccountStore::CodeIssue::tooMany:
        return done(ApiReply::error(429, u"too_many_requests"_s));
    case AccountStore::CodeIssue::unknownAccount:
        // The answer does not tell who has an account; the operator sees why no code came.
        ServerLog::write(u"no account for %1 (sign-up is closed): no code sent"_s.arg(email));
        return done(ApiReply::ok());
    case AccountStore::CodeIssue::issued:
        break;
    }
    m_mailer.send(email, issued.code, JsonRead::stringOrEmpty(body, u"lang"),
                  [done = std::move(done), email](bool delivered, const QString& failure) {
                      if (delivered)
                          return done(ApiReply::ok());
                      ServerLog::write(u"cannot mail the sign-in code to %1: %2"_s.arg(email, failure));
                      done(ApiReply::error(502, u"mail_failed"_s));
                  });
}

ApiReply ServerBackend::login(const QJsonObject& body) {
    const QString email = JsonRead::stringOrEmpty(body, u"email").trimmed();
    if (!EmailAddress::plausible(email))
        return ApiReply::error(400, u"email_invalid"_s);
    switch (m_store.checkCode(email, JsonRead::stringOrEmpty(body, u"code").trimmed(), nowSeconds())) {
    case AccountStore::CodeCheck::failed:
        return storageFailed(m_store);
    case AccountStore::CodeCheck::invalid:
        return ApiReply::error(400, u"email_code_invalid"_s);
    case AccountStore::CodeCheck::expired:
        return ApiReply::error(400, u"email_code_expired"_s);
    case AccountStore::CodeCheck::attemptsExceeded:
        return ApiReply::error(400, u"email_code_attempts_exceeded"_s);
    case AccountStore::CodeCheck::accepted:
        break;
    }
    const std::optional<AccountStore::Account> account =
        m_store.accountForSignIn(email, m_config.startingBalance, nowSeconds());
    const std::optional<QString> token =
        account ? m_store.issueToken(account->id, nowSeconds()) : std::nullopt;
    if (!token)
        return storageFailed(m_store);
    return ApiReply::ok({{u"access_token"_s, *token}, {u"user_id"_s, account->id}});
}

ApiReply ServerBackend::logout(const QString& bearer) {
    if (!m_store.accountForToken(bearer))
        return kLoginExpired;
    if (!m_store.revokeToken(bearer))
        return storageFailed(m_store);
    return ApiReply::ok();
}

ApiReply ServerBackend::profile(const QString& bearer) {
    const std::optional<AccountStore::Account> account = m_store.accountForToken(bearer);
    if (!account)
        return kLoginExpired;
    return ApiReply::ok({{u"user_id"_s, account->id},
                         {u"velk_points"_s, account->balance},
                         {u"email"_s, account->email},
                         {u"login_email_is_virtual"_s, false}});
}

ApiReply ServerBackend::config() const {
    QJsonObject lanes;
    for (const ServerConfig::Lane& lane : m_config.lanes) {
        lanes.insert(lane.key, QJsonObject{{u"tenths_per_unit"_s, lane.tenthsPerUnit},
                                           {u"normal_tenths_per_unit"_s, lane.normalTenthsPerUnit},
                                           {u"is_promo"_s, lane.isPromo},
                                           {u"languages"_s, QJsonArray::fromStringList(lane.languages)}});
    }
    return ApiReply::ok({{u"unit_seconds"_s, m_config.unitSeconds},
                         {u"min_velk_points"_s, m_config.minVelkPoints},
                         {u"heartbeat_receipts"_s, true},
                         {u"lanes"_s, lanes}});
}

void ServerBackend::createSession(const QJsonObject& body, const QString& bearer, Done done) {
    const std::optional<AccountStore::Account> account = m_store.accountForToken(bearer);
    if (!account)
        return done(kLoginExpired);
    const ServerConfig::Lane* lane = m_config.lane(JsonRead::stringOrEmpty(body, u"engine"));
    if (!lane)
        return done(ApiReply::error(400, u"engine_unsupported"_s));
    const MintOrder order{JsonRead::stringOrEmpty(body, u"source_lang"),
                          JsonRead::stringOrEmpty(body, u"target_lang")};
    if (!lane->languages.contains(order.source) || !lane->languages.contains(order.target) ||
        order.source == order.target)
        return done(ApiReply::error(400, u"unsupported_language"_s));
    const QString direction = JsonRead::stringOrEmpty(body, u"direction");
    if (direction != u"inbound" && direction != u"outbound")
        return done(ApiReply::error(400, u"direction_invalid"_s));
    if (account->balance <= 0)
        return done(ApiReply::error(402, u"points_not_enough"_s));

    const qint64 accountId = account->id;
    const ServerConfig::Lane chosen = *lane;
    auto finish = [this, alive = QPointer<ServerBackend>(this), accountId, chosen, direction,
                   done = std::move(done)](std::optional<MintedEngine> minted, const QString& failure) {
        if (!alive)
            return;
        if (!minted) {
            ServerLog::write(u"cannot mint a %1 session: %2"_s.arg(chosen.key, failure));
            return done(ApiReply::error(502, u"engine_unavailable"_s));
        }
        const QString laneRef = u"lane_"_s + RandomToken::make(12);
        if (!m_store.recordGrant(laneRef, accountId, chosen.key, direction, nowSeconds(),
                                 minted->expiresAtMs / 1000))
            return done(storageFailed(m_store));
        done(ApiReply::ok({{u"ws_url"_s, minted->wsUrl},
                           {u"access_token"_s, minted->accessToken},
                           {u"setup_payload"_s, minted->setupPayload},
                           {u"input_audio"_s, QJsonObject{{u"sample_rate"_s, 16000}}},
                           {u"output_audio"_s, QJsonObject{{u"sample_rate"_s, 24000}}},
                           {u"expires_at"_s, static_cast<double>(minted->expiresAtMs)},
                           {u"engine"_s, chosen.key},
                           {u"model"_s, chosen.model},
                           {u"lane_ref"_s, laneRef}}));
    };
    const qint64 nowMs = QDateTime::currentMSecsSinceEpoch();
    if (chosen.key == u"qwen")
        QwenMinter::mint(m_network, chosen, order, nowMs, &ServerLog::write, std::move(finish));
    else
        GeminiMinter::mint(m_network, chosen, order, nowMs, std::move(finish));
}

ApiReply ServerBackend::heartbeat(const QJsonObject& body, const QString& bearer, bool withReceipt) {
    const std::optional<AccountStore::Account> account = m_store.accountForToken(bearer);
    if (!account)
        return kLoginExpired;
    if (JsonRead::stringOrEmpty(body, u"session_ref").isEmpty())
        return ApiReply::error(400, u"session_ref_required"_s);
    const std::optional<qint64> seconds = JsonRead::integer(body, u"seconds");
    if (!seconds || *seconds < 0 || *seconds > kMaxHeartbeatSeconds)
        return ApiReply::error(400, u"seconds_invalid"_s);
    const QString reportId = JsonRead::stringOrEmpty(body, u"report_id");
    if (withReceipt && (reportId.isEmpty() || reportId.size() > 100))
        return ApiReply::error(400, u"report_id_required"_s);
    const std::optional<QJsonArray> lanes = JsonRead::array(body, u"lanes");
    if (!lanes || lanes->size() > 2)
        return ApiReply::error(400, u"lanes_invalid"_s);

    qint64 owed = 0;
    for (const QJsonValue& value : *lanes) {
        if (!value.isObject())
            return ApiReply::error(400, u"lanes_invalid"_s);
        const QJsonObject usage = value.toObject();
        // The engine a lane was minted for sets its price, whatever the report names.
        const QString engine = m_store.grantedEngine(account->id, JsonRead::stringOrEmpty(usage, u"lane_ref"))
                                   .value_or(JsonRead::stringOrEmpty(usage, u"engine"));
        const ServerConfig::Lane* lane = m_config.lane(engine);
        if (!lane)
            return ApiReply::error(400, u"lanes_invalid"_s);
        owed += *seconds * lane->tenthsPerUnit;
    }
    const AccountStore::Charge charge = m_store.charge(account->id, withReceipt ? reportId : QString(), owed,
                                                       m_config.unitSeconds, nowSeconds());
    switch (charge.outcome) {
    case AccountStore::Outcome::failed:
        return storageFailed(m_store);
    case AccountStore::Outcome::notEnough:
        return ApiReply::error(402, u"points_not_enough"_s);
    case AccountStore::Outcome::charged:
    case AccountStore::Outcome::alreadyCharged:
        break;
    }
    return ApiReply::ok({{u"vp_charged"_s, charge.vpCharged}, {u"velk_points"_s, charge.balance}});
}

#include "Backend.h"

#include "EmailAddress.h"
#include "support/JsonRead.h"

#include <QJsonArray>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {
constexpr qint64 kMinVelkPoints = 60;
constexpr qint64 kMaxHeartbeatSeconds = 3600;

QStringList allLanguages() {
    return {u"zh"_s, u"zh_tw"_s, u"ja"_s, u"en"_s, u"ko"_s, u"vi"_s, u"ne"_s, u"si"_s, u"id"_s, u"ur"_s,
            u"hi"_s, u"th"_s,    u"fr"_s, u"es"_s, u"de"_s, u"it"_s, u"pt"_s, u"ru"_s, u"tr"_s};
}

} // namespace

Backend::Backend(Options options)
    : m_options(std::move(options))
    , m_accounts(m_options.startingBalance, m_options.statePath) {
    m_lanes = {
        Lane{u"gemini"_s, 20, 50, allLanguages(), u"gemini-live-sim"_s},
        Lane{u"qwen"_s, 10, 20,
             QStringList{u"en"_s, u"zh"_s, u"ja"_s, u"ko"_s, u"vi"_s, u"id"_s, u"hi"_s, u"ur"_s, u"th"_s,
                         u"fr"_s, u"es"_s, u"de"_s, u"it"_s, u"pt"_s, u"ru"_s, u"tr"_s},
             u"qwen3-livetranslate-flash-realtime"_s},
    };
}

bool Backend::load(QString* error) {
    return m_accounts.load(error);
}

QDateTime Backend::now() const {
    return QDateTime::currentDateTimeUtc().addSecs(m_clockOffsetSeconds);
}

const Backend::Lane* Backend::lane(const QString& key) const {
    for (const Lane& lane : m_lanes) {
        if (lane.key == key)
            return &lane;
    }
    return nullptr;
}

ApiReply Backend::handle(const QString& path, const QJsonObject& body, const QString& bearer) {
    if (path == u"/api/auth_send_code")
        return sendCode(body);
    if (path == u"/api/auth_login")
        return login(body);
    if (path == u"/api/auth_logout")
        return logout(bearer);
    if (path == u"/api/user_get_profile")
        return profile(bearer);
    if (path == u"/desktop-api/config")
        return config();
    if (path == u"/desktop-api/session/create")
        return createSession(body, bearer);
    if (path == u"/desktop-api/session/heartbeat")
        return heartbeat(body, bearer, false);
    if (path == u"/desktop-api/session/heartbeat/receipt")
        return heartbeat(body, bearer, true);
    return ApiReply::error(404, u"not_found"_s);
}

ApiReply Backend::sendCode(const QJsonObject& body) {
    const QString email = JsonRead::stringOrEmpty(body, u"email").trimmed();
    if (!EmailAddress::plausible(email))
        return ApiReply::error(400, u"email_invalid"_s);
    const std::optional<QString> code = m_accounts.sendCode(email, m_options.fixedCode, now());
    if (!code)
        return ApiReply::error(429, u"too_many_requests"_s);
    // The development backend sends no mail: the code goes to the console instead.
    std::printf("code for %s: %s\n", qPrintable(email), qPrintable(*code));
    std::fflush(stdout);
    return ApiReply::ok();
}

ApiReply Backend::login(const QJsonObject& body) {
    const QString email = JsonRead::stringOrEmpty(body, u"email").trimmed();
    if (!EmailAddress::plausible(email))
        return ApiReply::error(400, u"email_invalid"_s);
    switch (m_accounts.checkCode(email, JsonRead::stringOrEmpty(body, u"code").trimmed(), now())) {
    case AccountBook::CodeCheck::invalid:
        return ApiReply::error(400, u"email_code_invalid"_s);
    case AccountBook::CodeCheck::expired:
        return ApiReply::error(400, u"email_code_expired"_s);
    case AccountBook::CodeCheck::attemptsExceeded:
        return ApiReply::error(400, u"email_code_attempts_exceeded"_s);
    case AccountBook::CodeCheck::accepted:
        break;
    }
    AccountBook::Account& account = m_accounts.signIn(email);
    const QString token = m_accounts.issueToken(account);
    return ApiReply::ok({{u"access_token"_s, token}, {u"user_id"_s, account.userId}});
}

ApiReply Backend::logout(const QString& bearer) {
    if (!m_accounts.accountForToken(bearer))
        return ApiReply::error(401, u"login_expired"_s);
    m_accounts.revokeToken(bearer);
    return ApiReply::ok();
}

ApiReply Backend::profile(const QString& bearer) {
    const AccountBook::Account* account = m_accounts.accountForToken(bearer);
    if (!account)
        return ApiReply::error(401, u"login_expired"_s);
    return ApiReply::ok({{u"user_id"_s, account->userId},
                         {u"velk_points"_s, account->balance},
                         {u"email"_s, account->email},
                         {u"login_email_is_virtual"_s, false}});
}

ApiReply Backend::config() const {
    QJsonObject lanes;
    for (const Lane& lane : m_lanes) {
        lanes.insert(lane.key, QJsonObject{{u"tenths_per_unit"_s, lane.tenthsPerUnit},
                                           {u"normal_tenths_per_unit"_s, lane.normalTenthsPerUnit},
                                           {u"is_promo"_s, lane.tenthsPerUnit < lane.normalTenthsPerUnit},
                                           {u"languages"_s, QJsonArray::fromStringList(lane.languages)}});
    }
    return ApiReply::ok({{u"unit_seconds"_s, kUnitSeconds},
                         {u"min_velk_points"_s, kMinVelkPoints},
                         {u"heartbeat_receipts"_s, m_options.heartbeatReceipts},
                         {u"lanes"_s, lanes}});
}

ApiReply Backend::createSession(const QJsonObject& body, const QString& bearer) {
    const AccountBook::Account* account = m_accounts.accountForToken(bearer);
    if (!account)
        return ApiReply::error(401, u"login_expired"_s);
    const Lane* chosen = lane(JsonRead::stringOrEmpty(body, u"engine"));
    if (!chosen)
        return ApiReply::error(400, u"engine_unsupported"_s);
    const QString source = JsonRead::stringOrEmpty(body, u"source_lang");
    const QString target = JsonRead::stringOrEmpty(body, u"target_lang");
    if (!chosen->languages.contains(source) || !chosen->languages.contains(target) || source == target)
        return ApiReply::error(400, u"unsupported_language"_s);
    const QString direction = JsonRead::stringOrEmpty(body, u"direction");
    if (direction != u"inbound" && direction != u"outbound")
        return ApiReply::error(400, u"direction_invalid"_s);
    if (account->balance <= 0)
        return ApiReply::error(402, u"points_not_enough"_s);

    const QDateTime current = now();
    m_grants.prune(current);
    const QDateTime expiresAt = current.addSecs(m_options.sessionLifetimeSeconds);
    const EngineGrants::Grant grant =
        m_grants.issue(chosen->key, chosen->model, source, target, direction, expiresAt);
    return ApiReply::ok({{u"ws_url"_s, EngineGrants::address(m_host, m_port, grant)},
                         {u"access_token"_s, grant.token},
                         {u"setup_payload"_s, EngineGrants::setupPayload(grant)},
                         {u"input_audio"_s, QJsonObject{{u"sample_rate"_s, grant.inputSampleRate}}},
                         {u"output_audio"_s, QJsonObject{{u"sample_rate"_s, 24000}}},
                         {u"expires_at"_s, static_cast<double>(expiresAt.toMSecsSinceEpoch())},
                         {u"engine"_s, chosen->key},
                         {u"model"_s, chosen->model},
                         {u"lane_ref"_s, grant.laneRef}});
}

ApiReply Backend::heartbeat(const QJsonObject& body, const QString& bearer, bool withReceipt) {
    AccountBook::Account* account = m_accounts.accountForToken(bearer);
    if (!account)
        return ApiReply::error(401, u"login_expired"_s);
    if (JsonRead::stringOrEmpty(body, u"session_ref").isEmpty())
        return ApiReply::error(400, u"session_ref_required"_s);
    const std::optional<qint64> seconds = JsonRead::integer(body, u"seconds");
    if (!seconds || *seconds < 0 || *seconds > kMaxHeartbeatSeconds)
        return ApiReply::error(400, u"seconds_invalid"_s);
    const QString reportId = JsonRead::stringOrEmpty(body, u"report_id");
    if (withReceipt && reportId.isEmpty())
        return ApiReply::error(400, u"report_id_required"_s);
    const std::optional<QJsonArray> lanes = JsonRead::array(body, u"lanes");
    if (!lanes)
        return ApiReply::error(400, u"lanes_invalid"_s);

    // A receipt already charged answers as before and charges nothing.
    if (withReceipt) {
        if (const auto seen = account->receipts.constFind(reportId); seen != account->receipts.constEnd())
            return ApiReply::ok({{u"vp_charged"_s, *seen}, {u"velk_points"_s, account->balance}});
    }

    qint64 owed = account->owedScaled;
    for (const QJsonValue& value : *lanes) {
        const Lane* charged =
            value.isObject() ? lane(JsonRead::stringOrEmpty(value.toObject(), u"engine")) : nullptr;
        if (!charged)
            return ApiReply::error(400, u"lanes_invalid"_s);
        owed += *seconds * charged->tenthsPerUnit;
    }
    const qint64 points = owed / (kUnitSeconds * 10);
    if (points > account->balance)
        return ApiReply::error(402, u"points_not_enough"_s);
    account->balance -= points;
    account->owedScaled = owed - points * kUnitSeconds * 10;
    if (withReceipt)
        account->receipts.insert(reportId, points);
    m_accounts.save();
    return ApiReply::ok({{u"vp_charged"_s, points}, {u"velk_points"_s, account->balance}});
}

ApiReply Backend::controlAccount(const QJsonObject& body) {
    const QString email = JsonRead::stringOrEmpty(body, u"email");
    if (!EmailAddress::plausible(email))
        return ApiReply::error(400, u"email_invalid"_s);
    AccountBook::Account& account = m_accounts.signIn(email);
    if (const auto balance = JsonRead::integer(body, u"balance")) {
        account.balance = *balance;
        account.owedScaled = 0;
    }
    if (JsonRead::boolean(body, u"revoke_tokens").value_or(false))
        m_accounts.revokeAll(account);
    m_accounts.save();
    QJsonObject answer{{u"user_id"_s, account.userId}, {u"velk_points"_s, account.balance}};
    if (JsonRead::boolean(body, u"issue_token").value_or(false))
        answer.insert(u"access_token"_s, m_accounts.issueToken(account));
    return ApiReply::ok(answer);
}

#include "backend/BackendApi.h"

#include "common/EmailAddress.h"
#include "common/JsonRead.h"
#include "common/LogText.h"
#include "common/RandomToken.h"

#include <QJsonArray>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
constexpr qint64 kMaxReportIdLength = 100;
constexpr qint64 kMaxLanesPerHeartbeat = 2;
// A booking whose mint never came back (the process ended) holds no longer than this.
constexpr qint64 kBookingSeconds = 60;
constexpr int kRetryMintSeconds = 5;
constexpr int kRetryHourlyLimitSeconds = 60;

// Whether any text in the request holds a NUL or another control character a store could not keep.
bool hasControlText(const QJsonValue& value) {
    if (value.isString()) {
        const QString text = value.toString();
        return std::any_of(text.begin(), text.end(),
                           [](QChar c) { return c.unicode() < 0x20 && c != u'\n' && c != u'\t'; });
    }
    if (value.isArray()) {
        const QJsonArray array = value.toArray();
        return std::any_of(array.begin(), array.end(),
                           [](const QJsonValue& item) { return hasControlText(item); });
    }
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (hasControlText(it.key()) || hasControlText(it.value()))
                return true;
        }
    }
    return false;
}

// The error a glossary's problem is refused with.
QString glossaryError(Glossary::Problem problem) {
    switch (problem) {
    case Glossary::Problem::tooMany:
        return u"glossary_too_many"_s;
    case Glossary::Problem::tooLong:
        return u"glossary_too_long"_s;
    case Glossary::Problem::invalid:
    case Glossary::Problem::none:
        break;
    }
    return u"glossary_invalid"_s;
}

ApiReply loginExpired() {
    return ApiReply::error(401, u"login_expired"_s);
}
} // namespace

BackendApi::BackendApi(Catalogue catalogue, Policy policy, AccountStore& store, EngineMinter& minter,
                       CodeSender& codes, Clock clock, Log log)
    : m_catalogue(std::move(catalogue))
    , m_policy(std::move(policy))
    , m_store(store)
    , m_minter(minter)
    , m_codes(codes)
    , m_clock(std::move(clock))
    , m_log(std::move(log))
    , m_heartbeatReceipts(m_policy.heartbeatReceipts) {}

bool BackendApi::isApiPath(const QString& path) {
    return path.startsWith(u"/api/") || path.startsWith(u"/desktop-api/");
}

void BackendApi::handle(const Call& call, const Done& done) {
    if (hasControlText(call.body))
        return done(ApiReply::error(400, u"invalid_text"_s));
    const QString& path = call.path;
    if (path == u"/desktop-api/session/create")
        return createSession(call, done);
    if (path == u"/api/auth_send_code")
        return done(sendCode(call));
    if (path == u"/api/auth_login")
        return done(login(call));
    if (path == u"/api/auth_logout")
        return done(logout(call));
    if (path == u"/api/user_get_profile")
        return done(profile(call));
    if (path == u"/desktop-api/config")
        return done(config());
    if (path == u"/desktop-api/session/heartbeat")
        return done(heartbeat(call, false));
    if (path == u"/desktop-api/session/heartbeat/receipt")
        return done(heartbeat(call, true));
    done(ApiReply::error(404, u"not_found"_s));
}

ApiReply BackendApi::storageFailed() const {
    m_log(u"storage failure: "_s + LogText::escaped(m_store.lastError()));
    return ApiReply::error(503, u"storage_unavailable"_s);
}

std::variant<AccountStore::Account, ApiReply> BackendApi::signedIn(const Call& call) {
    if (call.bearer.isEmpty())
        return loginExpired();
    const AccountStore::Lookup lookup =
        m_store.accountForToken(call.bearer, m_policy.tokenLifetimeSeconds, nowSeconds());
    switch (lookup.found) {
    case AccountStore::Found::yes:
        return lookup.account;
    case AccountStore::Found::no:
        return loginExpired();
    case AccountStore::Found::failed:
        break;
    }
    return storageFailed();
}

ApiReply BackendApi::sendCode(const Call& call) {
    const QString typed = JsonRead::stringOrEmpty(call.body, u"email");
    const QString email = EmailAddress::normalised(typed);
    if (!EmailAddress::plausible(typed.trimmed()) || !EmailAddress::plausible(email))
        return ApiReply::error(400, u"email_invalid"_s);
    const QString code =
        m_policy.fixedCode.isEmpty() ? RandomToken::digits(AccountStore::kCodeDigits) : m_policy.fixedCode;
    const AccountStore::IssuedCode issued = m_store.issueCode(email, call.client, code, nowSeconds());
    switch (issued.result) {
    case AccountStore::CodeIssue::failed:
        return storageFailed();
    case AccountStore::CodeIssue::tooSoon:
    case AccountStore::CodeIssue::tooMany:
        return ApiReply::later(429, u"too_many_requests"_s,
                               static_cast<int>(std::max<qint64>(1, issued.retryAfter)));
    case AccountStore::CodeIssue::issued:
        break;
    }
    // The answer and its time are the same either way: delivery is queued, never waited for.
    if (issued.known || m_policy.openSignUp)
        m_codes.deliver(email, code, JsonRead::stringOrEmpty(call.body, u"lang"));
    else
        m_log(u"no account for %1 (sign-up is closed): no code sent"_s.arg(LogText::escaped(email)));
    return ApiReply::ok();
}

ApiReply BackendApi::login(const Call& call) {
    const QString typed = JsonRead::stringOrEmpty(call.body, u"email");
    const QString email = EmailAddress::normalised(typed);
    if (!EmailAddress::plausible(typed.trimmed()) || !EmailAddress::plausible(email))
        return ApiReply::error(400, u"email_invalid"_s);
    const QString code = JsonRead::stringOrEmpty(call.body, u"code").trimmed();
    switch (m_store.checkCode(email, call.client, code, nowSeconds())) {
    case AccountStore::CodeCheck::failed:
        return storageFailed();
    case AccountStore::CodeCheck::invalid:
        return ApiReply::error(400, u"email_code_invalid"_s);
    case AccountStore::CodeCheck::expired:
        return ApiReply::error(400, u"email_code_expired"_s);
    case AccountStore::CodeCheck::attemptsExceeded:
        return ApiReply::error(400, u"email_code_attempts_exceeded"_s);
    case AccountStore::CodeCheck::accepted:
        break;
    }
    // Unknown addresses get a code too (so the answer tells nothing), but it signs in only with open sign-up.
    const AccountStore::Lookup account =
        m_policy.openSignUp ? m_store.accountForSignIn(email, m_policy.startingBalance, nowSeconds())
                            : m_store.accountForEmail(email);
    if (account.found == AccountStore::Found::failed)
        return storageFailed();
    if (account.found == AccountStore::Found::no)
        return ApiReply::error(400, u"email_code_invalid"_s);
    if (account.account.disabled)
        return ApiReply::error(403, u"account_disabled"_s);
    const QString token = RandomToken::make(32);
    if (!m_store.addToken(token, account.account.id, nowSeconds()))
        return storageFailed();
    return ApiReply::ok({{u"access_token"_s, token}, {u"user_id"_s, account.account.id}});
}

ApiReply BackendApi::logout(const Call& call) {
    const auto account = signedIn(call);
    if (const ApiReply* refused = std::get_if<ApiReply>(&account))
        return *refused;
    if (!m_store.revokeToken(call.bearer))
        return storageFailed();
    return ApiReply::ok();
}

ApiReply BackendApi::profile(const Call& call) {
    const auto found = signedIn(call);
    if (const ApiReply* refused = std::get_if<ApiReply>(&found))
        return *refused;
    const AccountStore::Account& account = std::get<AccountStore::Account>(found);
    return ApiReply::ok({{u"user_id"_s, account.id},
                         {u"velk_points"_s, account.balance},
                         {u"email"_s, account.email},
                         {u"login_email_is_virtual"_s, false}});
}

ApiReply BackendApi::config() const {
    QJsonObject lanes;
    for (const Catalogue::Lane& lane : m_catalogue.lanes) {
        lanes.insert(lane.key, QJsonObject{{u"tenths_per_unit"_s, lane.tenthsPerUnit},
                                           {u"normal_tenths_per_unit"_s, lane.normalTenthsPerUnit},
                                           {u"is_promo"_s, lane.isPromo},
                                           {u"languages"_s, QJsonArray::fromStringList(lane.languages)},
                                           {u"model"_s, lane.model}});
    }
    QJsonArray glossaries;
    for (const Glossary& glossary : m_catalogue.glossaries)
        glossaries.append(glossary.pairJson());
    return ApiReply::ok({{u"unit_seconds"_s, m_catalogue.unitSeconds},
                         {u"min_velk_points"_s, m_catalogue.minVelkPoints},
                         {u"heartbeat_receipts"_s, m_heartbeatReceipts.load()},
                         {u"lanes"_s, lanes},
                         {u"glossary"_s, glossaries}});
}

void BackendApi::createSession(const Call& call, const Done& done) {
    const auto found = signedIn(call);
    if (const ApiReply* refused = std::get_if<ApiReply>(&found))
        return done(*refused);
    const AccountStore::Account account = std::get<AccountStore::Account>(found);
    const Catalogue::Lane* lane = m_catalogue.lane(JsonRead::stringOrEmpty(call.body, u"engine"));
    if (!lane)
        return done(ApiReply::error(400, u"engine_unsupported"_s));
    EngineMinter::Order order{lane->key,
                              lane->model,
                              JsonRead::stringOrEmpty(call.body, u"source_lang"),
                              JsonRead::stringOrEmpty(call.body, u"target_lang"),
                              JsonRead::stringOrEmpty(call.body, u"direction"),
                              m_clock()};
    if (!lane->languages.contains(order.source) || !lane->languages.contains(order.target) ||
        order.source == order.target)
        return done(ApiReply::error(400, u"unsupported_language"_s));
    if (order.direction != u"inbound" && order.direction != u"outbound")
        return done(ApiReply::error(400, u"direction_invalid"_s));
    // The member's own terms for the pair, checked as any outside text, then merged with the team's (whose
    // terms count towards the same limit).
    Glossary own{order.source, order.target, {}};
    if (call.body.contains(u"glossary")) {
        const std::optional<QList<Glossary::Term>> terms =
            Glossary::termsFromJson(call.body.value(u"glossary"));
        if (!terms)
            return done(ApiReply::error(400, u"glossary_invalid"_s));
        own.terms = *terms;
    }
    const Glossary merged = Glossary::merged(m_catalogue.glossary(order.source, order.target), own);
    if (const Glossary::Problem problem = merged.problem(); problem != Glossary::Problem::none)
        return done(ApiReply::error(400, glossaryError(problem)));
    order.glossary = merged.terms;
    // As the application itself decides: a balance not above the minimum starts nothing.
    if (account.balance <= m_catalogue.minVelkPoints)
        return done(ApiReply::error(402, m_policy.exhaustedError));
    // Every minting spends the operator's provider quota; one account's burst waits for none of it.
    if (!m_mintGate.enter(account.id))
        return done(ApiReply::later(429, u"too_many_requests"_s, kRetryMintSeconds));
    const qint64 now = nowSeconds();
    const AccountStore::Reservation booked = m_store.reserveGrant(
        {account.id, lane->key, order.direction, m_policy.mintsPerHour,
         m_policy.holdSeconds * lane->tenthsPerUnit, m_catalogue.unitSeconds * 10, now + kBookingSeconds},
        now);
    if (booked.result != AccountStore::Reserve::reserved) {
        m_mintGate.leave(account.id);
        switch (booked.result) {
        case AccountStore::Reserve::tooMany:
            return done(ApiReply::later(429, u"too_many_requests"_s, kRetryHourlyLimitSeconds));
        case AccountStore::Reserve::notEnough:
            return done(ApiReply::error(402, m_policy.exhaustedError));
        default:
            return done(storageFailed());
        }
    }

    const QString engine = lane->key;
    const QString model = lane->model;
    m_minter.mint(order, [this, done, engine, model, bearer = call.bearer, ref = booked.ref,
                          accountId = account.id](std::optional<EngineMinter::Minted> minted,
                                                  const EngineMinter::Failure& failure) {
        m_mintGate.leave(accountId);
        if (!minted) {
            m_store.releaseGrant(ref, !failure.busy);
            if (failure.busy)
                return done(ApiReply::later(503, u"engine_unavailable"_s, kRetryMintSeconds));
            m_log(u"cannot mint a %1 session: %2"_s.arg(engine, LogText::escaped(failure.reason)));
            return done(ApiReply::error(502, u"engine_unavailable"_s));
        }
        // Disabled or signed out while the provider answered: the credential is not handed out.
        const AccountStore::Lookup still =
            m_store.accountForToken(bearer, m_policy.tokenLifetimeSeconds, nowSeconds());
        if (still.found != AccountStore::Found::yes || still.account.id != accountId) {
            m_store.releaseGrant(ref, true);
            return done(still.found == AccountStore::Found::failed ? storageFailed() : loginExpired());
        }
        const QString laneRef =
            minted->laneRef.isEmpty() ? u"lane_"_s + RandomToken::make(12) : minted->laneRef;
        if (!m_store.confirmGrant(ref, laneRef, minted->expiresAtMs / 1000))
            return done(storageFailed());
        done(ApiReply::ok({{u"ws_url"_s, minted->wsUrl},
                           {u"access_token"_s, minted->accessToken},
                           {u"setup_payload"_s, minted->setupPayload},
                           {u"input_audio"_s, QJsonObject{{u"sample_rate"_s, minted->inputSampleRate}}},
                           {u"output_audio"_s, QJsonObject{{u"sample_rate"_s, minted->outputSampleRate}}},
                           {u"expires_at"_s, static_cast<double>(minted->expiresAtMs)},
                           {u"engine"_s, engine},
                           {u"model"_s, model},
                           {u"lane_ref"_s, laneRef}}));
    });
}

ApiReply BackendApi::heartbeat(const Call& call, bool withReceipt) {
    const auto found = signedIn(call);
    if (const ApiReply* refused = std::get_if<ApiReply>(&found))
        return *refused;
    const AccountStore::Account& account = std::get<AccountStore::Account>(found);
    if (JsonRead::stringOrEmpty(call.body, u"session_ref").isEmpty())
        return ApiReply::error(400, u"session_ref_required"_s);
    const std::optional<qint64> seconds = JsonRead::integer(call.body, u"seconds");
    if (!seconds || *seconds < 0 || *seconds > m_policy.maxHeartbeatSeconds)
        return ApiReply::error(400, u"seconds_invalid"_s);
    const QString reportId = JsonRead::stringOrEmpty(call.body, u"report_id");
    if (withReceipt && (reportId.isEmpty() || reportId.size() > kMaxReportIdLength))
        return ApiReply::error(400, u"report_id_required"_s);
    const std::optional<QJsonArray> lanes = JsonRead::array(call.body, u"lanes");
    if (!lanes || lanes->isEmpty() || lanes->size() > kMaxLanesPerHeartbeat)
        return ApiReply::error(400, u"lanes_invalid"_s);

    qint64 owed = 0;
    QList<std::pair<QString, qint64>> uses;
    for (const QJsonValue& value : *lanes) {
        // The lane this account was minted sets the price, never what the report names.
        const QString laneRef =
            value.isObject() ? JsonRead::stringOrEmpty(value.toObject(), u"lane_ref") : QString();
        if (laneRef.isEmpty())
            return ApiReply::error(400, u"lane_ref_required"_s);
        const AccountStore::Grant grant = m_store.grantedEngine(account.id, laneRef);
        if (grant.found == AccountStore::Found::failed)
            return storageFailed();
        const Catalogue::Lane* lane =
            grant.found == AccountStore::Found::yes ? m_catalogue.lane(grant.engine) : nullptr;
        if (!lane)
            return ApiReply::error(400, u"lane_unknown"_s);
        owed += *seconds * lane->tenthsPerUnit;
        uses.append({laneRef, *seconds * lane->tenthsPerUnit});
    }
    const AccountStore::Charge charge = m_store.charge(account.id, withReceipt ? reportId : QString(), owed,
                                                       m_catalogue.unitSeconds, nowSeconds());
    switch (charge.outcome) {
    case AccountStore::Outcome::failed:
        return storageFailed();
    case AccountStore::Outcome::notEnough:
        return ApiReply::error(402, m_policy.exhaustedError);
    case AccountStore::Outcome::charged:
        // What was charged settles the lanes' holds. Unsettled, a hold only lasts until its lane expires.
        for (const auto& [laneRef, used] : uses) {
            if (!m_store.settleGrant(account.id, laneRef, used))
                m_log(u"cannot settle a lane's hold: "_s + LogText::escaped(m_store.lastError()));
        }
        break;
    case AccountStore::Outcome::alreadyCharged:
        break;
    }
    return ApiReply::ok({{u"vp_charged"_s, charge.vpCharged}, {u"velk_points"_s, charge.balance}});
}

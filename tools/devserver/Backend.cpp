#include "devserver/Backend.h"

#include "common/EmailAddress.h"
#include "common/JsonRead.h"
#include "common/RandomToken.h"

using namespace Qt::StringLiterals;

namespace {
constexpr qint64 kMinVelkPoints = 60;
constexpr qint64 kMaxHeartbeatSeconds = 3600;

QStringList allLanguages() {
    return {u"zh"_s, u"zh_tw"_s, u"ja"_s, u"en"_s, u"ko"_s, u"vi"_s, u"ne"_s, u"si"_s, u"id"_s, u"ur"_s,
            u"hi"_s, u"th"_s,    u"fr"_s, u"es"_s, u"de"_s, u"it"_s, u"pt"_s, u"ru"_s, u"tr"_s};
}

Catalogue catalogue(const Backend::Options& options) {
    Catalogue catalogue{Backend::kUnitSeconds, kMinVelkPoints, {}};
    // Through the same language table as the real backends: each lane offers what its model hears and
    // speaks.
    catalogue.offer({u"gemini"_s, 20, 50, true, allLanguages(), options.geminiModel});
    catalogue.offer({u"qwen"_s, 10, 20, true,
                     QStringList{u"en"_s, u"zh"_s, u"ja"_s, u"ko"_s, u"vi"_s, u"id"_s, u"hi"_s, u"ur"_s,
                                 u"th"_s, u"fr"_s, u"es"_s, u"de"_s, u"it"_s, u"pt"_s, u"ru"_s, u"tr"_s},
                     options.qwenModel});
    catalogue.offer(
        {u"openai"_s, 15, 30, true, allLanguages(), QString::fromLatin1(SetupPayload::kDefaultOpenAiModel)});
    return catalogue;
}

BackendApi::Policy policy(const Backend::Options& options) {
    BackendApi::Policy policy;
    // Anyone may sign in to the development backend.
    policy.openSignUp = true;
    policy.startingBalance = options.startingBalance;
    policy.fixedCode = options.fixedCode;
    policy.maxHeartbeatSeconds = kMaxHeartbeatSeconds;
    policy.heartbeatReceipts = options.heartbeatReceipts;
    return policy;
}
} // namespace

Backend::Backend(const Options& options)
    : m_startingBalance(options.startingBalance)
    , m_accounts(options.statePath)
    , m_minter(m_grants, options.sessionLifetimeSeconds)
    , m_api(
          catalogue(options), policy(options), m_accounts, m_minter, m_codes,
          [this] { return now().toMSecsSinceEpoch(); },
          [](const QString& line) { qWarning("devserver: %s", qPrintable(line)); }) {}

QDateTime Backend::now() const {
    return QDateTime::currentDateTimeUtc().addSecs(m_clockOffsetSeconds);
}

ApiReply Backend::controlAccount(const QJsonObject& body) {
    const QString email = EmailAddress::normalised(JsonRead::stringOrEmpty(body, u"email"));
    if (!EmailAddress::plausible(email))
        return ApiReply::error(400, u"email_invalid"_s);
    const qint64 nowSeconds = now().toSecsSinceEpoch();
    if (const auto balance = JsonRead::integer(body, u"balance"))
        m_accounts.putAccount(email, *balance, true, nowSeconds);
    else
        m_accounts.putAccount(email, m_startingBalance, false, nowSeconds);
    if (JsonRead::boolean(body, u"revoke_tokens").value_or(false))
        m_accounts.revokeTokens(email);
    const AccountStore::Account account = m_accounts.accountForEmail(email).account;
    QJsonObject answer{{u"user_id"_s, account.id}, {u"velk_points"_s, account.balance}};
    if (JsonRead::boolean(body, u"issue_token").value_or(false)) {
        const QString token = RandomToken::make(32);
        m_accounts.addToken(token, account.id, nowSeconds);
        answer.insert(u"access_token"_s, token);
    }
    return ApiReply::ok(answer);
}

#include "services/Account.h"

#include "services/ApiError.h"
#include "services/Credentials.h"
#include "services/UsageOutbox.h"
#include "support/Log.h"

#include <QPointer>

using namespace Qt::StringLiterals;

void Account::refreshProfile() {
    if (const auto token = Credentials::token())
        fetchProfile(*token);
}

void Account::refreshConfig() {
    fetchConfig();
}

void Account::signOut() {
    if (const auto token = Credentials::token())
        Api::logout(*token);
    Credentials::clear();
}

QCoro::Task<> Account::fetchProfile(QString token) {
    const QPointer<Account> self(this);
    ++m_requestsInFlight;
    try {
        const Api::Profile profile = co_await Api::profile(token);
        if (!self)
            co_return;
        --m_requestsInFlight;
        if (Credentials::token() != token)
            co_return;
        Log::write(u"profile", {{u"user_id"_s, profile.userID}, {u"velk_points"_s, profile.velkPoints}});
        Q_EMIT profileFetched(profile);
    } catch (const ApiError& error) {
        if (!self)
            co_return;
        --m_requestsInFlight;
        if (Credentials::token() != token)
            co_return;
        if (error.code() == u"login_expired"_s)
            Q_EMIT loginExpired();
        else
            Log::write(u"profile_failed", {{u"reason"_s, error.errorDescription()}});
    }
}

QCoro::Task<> Account::fetchConfig() {
    const QPointer<Account> self(this);
    ++m_requestsInFlight;
    try {
        const VoiceConfig config = co_await Api::config();
        if (!self)
            co_return;
        --m_requestsInFlight;
        Q_EMIT configFetched(config);
        UsageOutbox::shared().resume();
    } catch (const ApiError& error) {
        if (!self)
            co_return;
        --m_requestsInFlight;
        Log::write(u"config_failed", {{u"reason"_s, error.errorDescription()}});
    }
}

#include "services/Account.h"

#include "services/ApiError.h"
#include "services/Credentials.h"
#include "support/Log.h"
#include "support/Scheduler.h"

#include <QPointer>

using namespace Qt::StringLiterals;

Account::Account(Api& api, QObject* parent)
    : QObject(parent)
    , m_api(api) {}

Account::~Account() {
    Scheduler::instance().cancel(m_cooldownTask);
}

void Account::sendCode(const QString& address) {
    // A second request would race the first one's answer.
    if (m_busy)
        return;
    setBusy(true);
    requestCode(address);
}

void Account::logIn(const QString& address, const QString& code) {
    if (m_busy)
        return;
    setBusy(true);
    requestToken(address, code);
}

void Account::setBusy(bool busy) {
    if (m_busy == busy)
        return;
    m_busy = busy;
    Q_EMIT busyChanged(busy);
}

void Account::setCooldown(int seconds) {
    if (m_cooldown == seconds)
        return;
    m_cooldown = seconds;
    Q_EMIT cooldownChanged(seconds);
}

void Account::startCooldown() {
    setCooldown(kCooldownSeconds);
    Scheduler& scheduler = Scheduler::instance();
    scheduler.cancel(m_cooldownTask);
    m_cooldownTask = scheduler.scheduleRepeating(std::chrono::seconds(1), [this] {
        setCooldown(m_cooldown - 1);
        if (m_cooldown < 1) {
            Scheduler::instance().cancel(m_cooldownTask);
            m_cooldownTask = 0;
        }
    });
}

QCoro::Task<> Account::requestCode(QString address) {
    const QPointer<Account> self(this);
    std::optional<ApiError> failure;
    try {
        co_await m_api.sendCode(address);
    } catch (const ApiError& error) {
        failure = error;
    }
    if (!self)
        co_return;
    setBusy(false);
    if (failure) {
        Q_EMIT signInFailed(failure->errorDescription());
        co_return;
    }
    Credentials::setEmail(address);
    startCooldown();
    Q_EMIT codeSent(address);
}

QCoro::Task<> Account::requestToken(QString address, QString code) {
    const QPointer<Account> self(this);
    std::optional<ApiError> failure;
    QString token;
    try {
        token = co_await m_api.login(address, code);
    } catch (const ApiError& error) {
        failure = error;
    }
    if (!self)
        co_return;
    setBusy(false);
    if (failure) {
        Q_EMIT signInFailed(failure->errorDescription());
        co_return;
    }
    Credentials::setToken(token);
    Credentials::setEmail(address);
    Q_EMIT signedIn(address);
}

std::optional<QString> Account::token() const {
    if (std::optional<QString> run = m_api.runToken())
        return run;
    return Credentials::token();
}

void Account::refreshProfile() {
    if (const auto token = this->token())
        fetchProfile(*token);
}

void Account::refreshConfig() {
    fetchConfig();
}

void Account::signOut() {
    if (const std::optional<QString> run = m_api.runToken()) {
        m_api.logout(*run);
        Log::write(u"own_key_signed_out");
        return;
    }
    if (const auto token = Credentials::token())
        m_api.logout(*token);
    Credentials::clear();
}

QCoro::Task<> Account::fetchProfile(QString token) {
    const QPointer<Account> self(this);
    ++m_requestsInFlight;
    try {
        const Api::Profile profile = co_await m_api.profile(token);
        if (!self)
            co_return;
        --m_requestsInFlight;
        if (this->token() != token)
            co_return;
        Log::write(u"profile", {{u"user_id"_s, profile.userID}, {u"velk_points"_s, profile.velkPoints}});
        Q_EMIT profileFetched(profile);
    } catch (const ApiError& error) {
        if (!self)
            co_return;
        --m_requestsInFlight;
        if (this->token() != token)
            co_return;
        if (error.code() == u"login_expired"_s) {
            Q_EMIT loginExpired();
        } else {
            Log::write(u"profile_failed", {{u"reason"_s, error.errorDescription()}});
            Q_EMIT serverFailed(error.errorDescription());
        }
    }
}

QCoro::Task<> Account::fetchConfig() {
    const QPointer<Account> self(this);
    ++m_requestsInFlight;
    try {
        const VoiceConfig config = co_await m_api.config();
        if (!self)
            co_return;
        --m_requestsInFlight;
        Q_EMIT configFetched(config);
    } catch (const ApiError& error) {
        if (!self)
            co_return;
        --m_requestsInFlight;
        Log::write(u"config_failed", {{u"reason"_s, error.errorDescription()}});
        Q_EMIT serverFailed(error.errorDescription());
    }
}

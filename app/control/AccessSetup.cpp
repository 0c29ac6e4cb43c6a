#include "control/AccessSetup.h"

#include "services/EmbeddedBackend.h"
#include "services/EngineKeyCheck.h"
#include "services/OwnKeyStore.h"
#include "support/Localization.h"
#include "support/Log.h"
#include "support/Settings.h"

#include <QPointer>

using namespace Qt::StringLiterals;

AccessSetup::AccessSetup(QObject* parent)
    : QObject(parent) {
    m_way = Settings::string(kWayKey) == u"server"_s ? Way::server : Way::ownKey;
    m_serverUrl = Settings::string(kServerUrlKey).value_or(QString());
    const QUrl saved(m_serverUrl, QUrl::StrictMode);
    if (m_way == Way::server && Api::isPermittedUrl(saved))
        Api::setBackendUrl(saved);
    m_limitMinutes = OwnKeyStore(EmbeddedBackend::defaultStorePath()).monthlyLimitMinutes();
    m_keyStored = EngineKeys::load().has_value();
}

void AccessSetup::setWay(Way way) {
    if (m_way == way)
        return;
    m_way = way;
    Settings::set(kWayKey, way == Way::server ? u"server"_s : u"own_key"_s);
    Q_EMIT stateChanged();
}

void AccessSetup::fixServerUrl(const QUrl& url) {
    m_serverUrlFixed = true;
    m_serverUrl = url.toString();
    m_way = Way::server;
    Api::setBackendUrl(url);
    Q_EMIT stateChanged();
}

bool AccessSetup::setServerUrl(const QString& text) {
    if (m_serverUrlFixed)
        return true;
    QString typed = text.trimmed();
    // An address typed without a scheme means the secure one; plain http must be asked for.
    if (!typed.isEmpty() && !typed.contains(u"://"_s))
        typed.prepend(u"https://"_s);
    const QUrl url(typed, QUrl::StrictMode);
    if (!Api::isPermittedUrl(url) || (url.scheme() != u"https" && url.scheme() != u"http")) {
        setMessage(Way::server, L(u"server_address_invalid"), true);
        return false;
    }
    m_serverUrl = url.toString();
    Settings::set(kServerUrlKey, m_serverUrl);
    Api::setBackendUrl(url);
    m_serverMessage = {};
    Q_EMIT stateChanged();
    return true;
}

void AccessSetup::setOwnKeyActive(bool active) {
    if (m_ownKeyActive == active)
        return;
    m_ownKeyActive = active;
    if (!active)
        m_usage.reset();
    Q_EMIT stateChanged();
}

QString AccessSetup::region() const {
    return Settings::string(EngineKeys::kRegionKey).value_or(u"intl"_s);
}

void AccessSetup::setMessage(Way way, const QString& text, bool isError) {
    Message& message = way == Way::ownKey ? m_ownKeyMessage : m_serverMessage;
    if (message.text == text && message.isError == isError)
        return;
    message = {text, isError};
    Q_EMIT stateChanged();
}

void AccessSetup::setBusy(bool busy) {
    if (m_busy == busy)
        return;
    m_busy = busy;
    Q_EMIT stateChanged();
}

void AccessSetup::setUsage(const std::optional<Api::Profile::Usage>& usage) {
    m_usage = usage;
    if (usage) {
        m_limitMinutes = usage->monthlyLimitMinutes;
        Log::write(u"usage", {{u"seconds_today"_s, usage->secondsToday},
                              {u"seconds_month"_s, usage->secondsThisMonth},
                              {u"monthly_limit_minutes"_s, usage->monthlyLimitMinutes.value_or(0)}});
    }
    Q_EMIT stateChanged();
}

std::optional<QString> AccessSetup::usageText() const {
    if (!m_ownKeyActive)
        return std::nullopt;
    if (!m_usage)
        return u"—"_s;
    const auto clock = [](qint64 seconds) {
        return u"%1:%2"_s.arg(seconds / 60).arg(seconds % 60, 2, 10, QChar(u'0'));
    };
    const qint64 month = m_usage->secondsThisMonth;
    QString monthText = clock(month);
    if (const std::optional<qint64> limit = m_usage->monthlyLimitMinutes) {
        monthText = L(u"usage_minutes_of_limit", monthText, *limit);
        if (month >= *limit * 60)
            monthText = L(u"usage_over_limit", monthText);
    }
    return L(u"usage_today_month", clock(m_usage->secondsToday), monthText);
}

EngineKeys::Keys AccessSetup::orSavedKeys(EngineKeys::Keys typed) {
    if (typed.empty()) {
        if (const std::optional<EngineKeys::Keys> stored = EngineKeys::load()) {
            typed.gemini = stored->gemini;
            typed.dashscope = stored->dashscope;
        }
    }
    return typed;
}

void AccessSetup::test(const EngineKeys::Keys& keys) {
    if (!m_busy)
        runTest(keys, false, std::nullopt);
}

void AccessSetup::save(const EngineKeys::Keys& keys, std::optional<qint64> monthlyLimitMinutes) {
    if (!m_busy)
        runTest(keys, true, monthlyLimitMinutes);
}

QCoro::Task<> AccessSetup::runTest(EngineKeys::Keys keys, bool thenSave, std::optional<qint64> limit) {
    setBusy(true);
    setMessage(Way::ownKey, L(u"own_key_testing"), false);
    const QPointer<AccessSetup> self(this);
    const QString problem = co_await EngineKeyCheck::run(keys);
    if (!self)
        co_return;
    setBusy(false);
    if (!problem.isEmpty()) {
        setMessage(Way::ownKey, problem, true);
        co_return;
    }
    if (!thenSave) {
        setMessage(Way::ownKey, L(u"own_key_works"), false);
        co_return;
    }
    if (limit && *limit <= 0)
        limit.reset();
    m_limitMinutes = limit;
    const bool kept = EngineKeys::save(keys) == EngineKeys::Kept::keyring;
    m_keyStored = true;
    setMessage(Way::ownKey, kept ? QString() : L(u"own_key_this_run"), !kept);
    Q_EMIT ownKeyRequested(keys, limit);
}

void AccessSetup::forget() {
    EngineKeys::forget();
    m_keyStored = false;
    Log::write(u"own_key_forgotten_by_user"_s);
    setMessage(Way::ownKey, L(u"own_key_forgotten"), false);
    Q_EMIT ownKeyEnded();
}

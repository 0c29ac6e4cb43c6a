/*
 * Keeps the user's choice between own engine keys and a server, points the API at the server
 * address and turns the panel's actions into settings and signals. The constructor restores what
 * was saved; later changes go through setters that update the state and emit stateChanged for the
 * views. test and save share the coroutine runTest, with m_busy keeping a second one out, and a
 * successful save ends in ownKeyRequested. Starting and leaving own-key mode is left to the
 * receivers of the signals.
 */
#include "control/AccessSetup.h"

#include "services/EngineKeyCheck.h"
#include "services/OwnKeyMode.h"
#include "services/OwnKeyVoices.h"
#include "support/Localization.h"
#include "support/Log.h"
#include "support/Settings.h"

#include <QPointer>

using namespace Qt::StringLiterals;

AccessSetup::AccessSetup(Api& api, OwnKeyMode& ownKey, QObject* parent)
    : QObject(parent)
    , m_api(api)
    , m_ownKey(ownKey) {
    // A missing setting, or one other than "server", means the own-key way.
    m_way = Settings::string(kWayKey) == u"server"_s ? Way::server : Way::ownKey;
    m_serverUrl = Settings::string(kServerUrlKey).value_or(QString());
    const QUrl saved(m_serverUrl, QUrl::StrictMode);
    // In the own-key way, or when the saved address is not permitted, the text is still kept for
    // the panel but the API is not pointed at it.
    if (m_way == Way::server && Api::isPermittedUrl(saved))
        setServerAddress(saved);
    m_limitMinutes = m_ownKey.monthlyLimitMinutes();
    connect(&m_ownKey, &OwnKeyMode::activeChanged, this, [this](bool active) {
        // The usage goes with the mode, so a later run shows "—" until its first report instead of
        // old figures.
        if (!active)
            m_usage.reset();
        Q_EMIT stateChanged();
    });
}

void AccessSetup::setServerAddress(const QUrl& url) {
    m_serverUrl = url.toString();
    m_api.setBackendUrl(url);
}

void AccessSetup::setWay(Way way) {
    if (m_way == way)
        return;
    m_way = way;
    Settings::set(kWayKey, way == Way::server ? u"server"_s : u"own_key"_s);
    Q_EMIT stateChanged();
}

void AccessSetup::fixServerUrl(const QUrl& url) {
    // Neither the way nor the address is written to Settings here, so the saved choice is back at
    // the next start without the option.
    m_serverUrlFixed = true;
    m_way = Way::server;
    setServerAddress(url);
    Q_EMIT stateChanged();
}

bool AccessSetup::setServerUrl(const QString& text) {
    // A fixed address wins: the typed text is ignored and the caller is told that all went well.
    if (m_serverUrlFixed)
        return true;
    QString typed = text.trimmed();
    // An address typed without a scheme means the secure one; plain http must be asked for.
    if (!typed.isEmpty() && !typed.contains(u"://"_s))
        typed.prepend(u"https://"_s);
    const QUrl url(typed, QUrl::StrictMode);
    // Empty input arrives here without a scheme and is turned down, as it is neither https nor
    // http. Nothing has been changed or saved by then, so the earlier address stays in use.
    if (!Api::isPermittedUrl(url) || (url.scheme() != u"https" && url.scheme() != u"http")) {
        setMessage(Way::server, L(u"server_address_invalid"), true);
        return false;
    }
    setServerAddress(url);
    Settings::set(kServerUrlKey, m_serverUrl);
    // Cleared directly instead of through setMessage, so that the address and the message are
    // announced by one stateChanged.
    m_serverMessage = {};
    Q_EMIT stateChanged();
    return true;
}

bool AccessSetup::ownKeyActive() const {
    return m_ownKey.active();
}

bool AccessSetup::keyStored() const {
    return m_ownKey.storedKeys().has_value();
}

const std::optional<EngineKeys::Keys>& AccessSetup::storedKeys() const {
    return m_ownKey.storedKeys();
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
    // An empty report clears the time shown but leaves the last known limit in place.
    if (usage) {
        m_limitMinutes = usage->monthlyLimitMinutes;
        Log::write(u"usage", {{u"seconds_today"_s, usage->secondsToday},
                              {u"seconds_month"_s, usage->secondsThisMonth},
                              {u"monthly_limit_minutes"_s, usage->monthlyLimitMinutes.value_or(0)}});
    }
    Q_EMIT stateChanged();
}

std::optional<QString> AccessSetup::usageText() const {
    if (!m_ownKey.active())
        return std::nullopt;
    if (!m_usage)
        return u"—"_s;
    // Minutes are not carried over into hours: 3725 seconds give "62:05".
    const auto clock = [](qint64 seconds) {
        return u"%1:%2"_s.arg(seconds / 60).arg(seconds % 60, 2, 10, QChar(u'0'));
    };
    const qint64 month = m_usage->secondsThisMonth;
    QString monthText = clock(month);
    if (const std::optional<qint64> limit = m_usage->monthlyLimitMinutes) {
        monthText = L(u"usage_minutes_of_limit", monthText, *limit);
        // The limit is in minutes and the usage in seconds. A limit of 60 is reached at 3600
        // seconds, and reaching it exactly already counts as over.
        if (month >= *limit * 60)
            monthText = L(u"usage_over_limit", monthText);
    }
    return L(u"usage_today_month", clock(m_usage->secondsToday), monthText);
}

void AccessSetup::setMonthlyLimit(std::optional<qint64> minutes) {
    // Done before the comparison below, so that 0 is no change when there is no limit yet.
    if (minutes && *minutes <= 0)
        minutes.reset();
    if (!m_ownKey.active() || minutes == m_limitMinutes)
        return;
    m_limitMinutes = minutes;
    // The top bar shows the new limit before the backend's next report.
    if (m_usage)
        m_usage->monthlyLimitMinutes = minutes;
    Log::write(u"monthly_limit_changed", {{u"monthly_limit_minutes"_s, minutes.value_or(0)}});
    Q_EMIT monthlyLimitChanged(minutes);
    Q_EMIT stateChanged();
}

QStringList AccessSetup::voicesOffered(const QString& laneKey) {
    return OwnKeyVoices::offered(laneKey);
}

QString AccessSetup::voiceChosen(const QString& laneKey) {
    return OwnKeyVoices::chosen(laneKey, OwnKeyVoices::modelOf(laneKey));
}

void AccessSetup::chooseVoice(const QString& laneKey, const QString& voice) {
    OwnKeyVoices::choose(laneKey, OwnKeyVoices::modelOf(laneKey), voice);
}

void AccessSetup::test(const EngineKeys::Keys& keys) {
    if (!m_busy)
        runTest(keys, false, std::nullopt);
}

void AccessSetup::save(const EngineKeys::Keys& keys, std::optional<qint64> monthlyLimitMinutes) {
    if (!m_busy)
        runTest(keys, true, monthlyLimitMinutes);
}

// The keys are taken by value because the coroutine outlives the call that started it, and a
// reference could dangle after the co_await.
QCoro::Task<> AccessSetup::runTest(EngineKeys::Keys keys, bool thenSave, std::optional<qint64> limit) {
    setBusy(true);
    setMessage(Way::ownKey, L(u"own_key_testing"), false);
    const QPointer<AccessSetup> self(this);
    const QString problem = co_await EngineKeyCheck::run(keys);
    // The object may have been destroyed while the check ran, so no member may be touched before
    // this test.
    if (!self)
        co_return;
    // Cleared before the outcome is announced, so that a slot of the signals below may start
    // another test.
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
    // Stored ahead of setMessage, so that its stateChanged already finds the new limit.
    m_limitMinutes = limit;
    // Keys that did not reach the keyring bring up the "this run" message as an error, yet own-key
    // mode is requested all the same.
    const bool kept = m_ownKey.save(keys) == EngineKeys::Kept::keyring;
    setMessage(Way::ownKey, kept ? QString() : L(u"own_key_this_run"), !kept);
    Q_EMIT ownKeyRequested(keys, limit);
}

void AccessSetup::forget() {
    // Comes before the signals, so that a slot asking about stored keys gets the answer from after
    // the removal.
    m_ownKey.forget();
    Log::write(u"own_key_forgotten_by_user"_s);
    setMessage(Way::ownKey, L(u"own_key_forgotten"), false);
    Q_EMIT ownKeyEnded();
}

/*
 * Keeps the model, the account and own-key mode in step, whichever way the user signs in. The
 * constructor listens to the access setup, launch picks the way in at start-up, and signOut ends
 * both ways together. Starting with own keys goes through startOwnKey, which also asks the backend
 * for fresh data.
 */
#include "main/AccessSession.h"

#include "control/AppModel.h"
#include "services/Account.h"
#include "services/OwnKeyMode.h"
#include "support/Localization.h"

AccessSession::AccessSession(AppModel& model, Account& account, OwnKeyMode& ownKey, QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_account(account)
    , m_ownKey(ownKey) {
    AccessSetup& access = m_model.access();
    connect(&access, &AccessSetup::ownKeyRequested, this,
            [this](const EngineKeys::Keys& keys, std::optional<qint64> monthlyLimitMinutes) {
                // This already asks for the profile, but before the limit is set, hence the second
                // request at the end.
                startOwnKey(keys);
                if (!m_ownKey.setMonthlyLimitMinutes(monthlyLimitMinutes))
                    m_model.access().setMessage(AccessSetup::Way::ownKey, L(u"err_storage_unavailable"),
                                                true);
                m_account.refreshProfile();
            });
    connect(&access, &AccessSetup::monthlyLimitChanged, this, [this](std::optional<qint64> minutes) {
        if (!m_ownKey.active())
            return;
        if (!m_ownKey.setMonthlyLimitMinutes(minutes))
            m_model.setErrorText(L(u"err_storage_unavailable"));
        m_account.refreshProfile();
    });
    connect(&access, &AccessSetup::ownKeyEnded, this, [this] {
        // The mode is not stopped here; that happens in signOut().
        if (m_ownKey.active())
            Q_EMIT signOutWanted();
    });
}

void AccessSession::launch() {
    const AccessSetup::Way way = m_model.access().way();
    if (way == AccessSetup::Way::ownKey) {
        // The server way's token, if any, waits in the keyring for when the user switches back.
        if (const std::optional<EngineKeys::Keys>& keys = m_ownKey.storedKeys())
            startOwnKey(*keys);
        else
            m_model.signedOut(QString());
    }
    // Without a key the own-key way has no backend to ask yet.
    if (m_ownKey.active() || way == AccessSetup::Way::server)
        m_account.refreshConfig();
    // The profile is asked for only with a token, whereas the server way fetches the catalogue
    // even when nobody is signed in.
    if (m_account.token())
        m_account.refreshProfile();
}

void AccessSession::refresh() {
    m_account.refreshProfile();
    m_account.refreshConfig();
}

void AccessSession::signOut(const QString& message) {
    m_account.signOut();
    m_ownKey.stop();
    m_model.signedOut(message);
}

void AccessSession::startOwnKey(const EngineKeys::Keys& keys) {
    m_ownKey.start(keys);
    // An address and a balance left from a server sign-in would otherwise still show, so both are
    // cleared before the model counts as logged in.
    m_model.setEmail(std::nullopt);
    m_model.setVelkPoints(std::nullopt);
    m_model.setLoggedIn(true);
    refresh();
}

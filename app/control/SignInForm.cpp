/*
 * Holds what the sign-in panel shows and passes its two requests, sending a code and logging in,
 * to the account. Their results arrive not from those calls but through the account's signals,
 * which setAccount connects to the form. The setters emit stateChanged only when a value really
 * differs, so setting the same text again causes no further update.
 */
#include "control/SignInForm.h"

#include "common/EmailAddress.h"
#include "services/Account.h"
#include "services/Credentials.h"
#include "support/Localization.h"

SignInForm::SignInForm(QObject* parent)
    : QObject(parent)
    , m_loginEmail(Credentials::email().value_or(QString())) {}

void SignInForm::setAccount(Account* account) {
    // Without this, a former account would go on changing the form after the switch.
    if (m_account)
        disconnect(m_account, nullptr, this, nullptr);
    m_account = account;
    if (!account)
        return;
    // The signals tell only of later changes, so the current state is copied first.
    setBusy(account->busy());
    setCooldown(account->cooldown());
    connect(account, &Account::busyChanged, this, &SignInForm::setBusy);
    connect(account, &Account::cooldownChanged, this, &SignInForm::setCooldown);
    connect(account, &Account::codeSent, this,
            [this](const QString& address) { setLoginMessage(L(u"code_sent", address), false); });
    connect(account, &Account::signInFailed, this,
            [this](const QString& message) { setLoginMessage(message, true); });
    // Signed in: the code and the message have done their work.
    connect(account, &Account::signedIn, this, [this] {
        m_loginCode.clear();
        m_loginMessage.clear();
        m_loginIsError = false;
        Q_EMIT stateChanged();
    });
}

void SignInForm::setLoginEmail(const QString& text) {
    if (m_loginEmail == text)
        return;
    m_loginEmail = text;
    Q_EMIT stateChanged();
}

void SignInForm::setLoginCode(const QString& text) {
    if (m_loginCode == text)
        return;
    m_loginCode = text;
    Q_EMIT stateChanged();
}

void SignInForm::setBusy(bool busy) {
    // exchange stores the new value and returns the old one, so this compares old with new.
    if (std::exchange(m_busy, busy) != busy)
        Q_EMIT stateChanged();
}

void SignInForm::setCooldown(int seconds) {
    if (std::exchange(m_cooldown, seconds) != seconds)
        Q_EMIT stateChanged();
}

void SignInForm::setLoginMessage(const QString& message, bool isError) {
    if (m_loginMessage == message && m_loginIsError == isError)
        return;
    m_loginMessage = message;
    m_loginIsError = isError;
    Q_EMIT stateChanged();
}

void SignInForm::sendCode() {
    if (m_busy)
        return;
    const QString address = m_loginEmail.trimmed();
    // The check comes before the account test, so a malformed address gets its message even
    // without an account.
    if (!EmailAddress::plausible(address)) {
        setLoginMessage(L(u"err_email_invalid"), true);
        return;
    }
    if (m_account)
        m_account->sendCode(address);
}

void SignInForm::logIn() {
    const QString address = m_loginEmail.trimmed();
    const QString code = m_loginCode.trimmed();
    if (address.isEmpty() || code.isEmpty() || m_busy || !m_account)
        return;
    m_account->logIn(address, code);
}

void SignInForm::reset(const QString& message) {
    // With no stored address, the one in the field stays.
    if (const auto stored = Credentials::email())
        m_loginEmail = *stored;
    m_loginMessage = message;
    m_loginIsError = !message.isEmpty();
    Q_EMIT stateChanged();
}

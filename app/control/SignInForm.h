#pragma once

#include <QObject>
#include <QString>

class Account;

// The sign-in panel's form: the address and code typed, whether the account's request runs and the code's
// cool-down, and the message under the fields. No code is asked for an address the backends would refuse
// (EmailAddress). Main thread only.
class SignInForm : public QObject {
    Q_OBJECT
public:
    // Starts with the address last signed in with.
    explicit SignInForm(QObject* parent = nullptr);

    // Where the requests go; not owned, outlives the form. Without one, sending only checks the address.
    void setAccount(Account* account);

    const QString& loginEmail() const { return m_loginEmail; }
    void setLoginEmail(const QString& text);
    const QString& loginCode() const { return m_loginCode; }
    void setLoginCode(const QString& text);
    int cooldown() const { return m_cooldown; }
    const QString& loginMessage() const { return m_loginMessage; }
    bool loginIsError() const { return m_loginIsError; }
    bool busy() const { return m_busy; }

    void sendCode();
    void logIn();
    // Signed out: the stored address again, and `message` as an error when there is one.
    void reset(const QString& message);

Q_SIGNALS:
    void stateChanged();

private:
    void setBusy(bool busy);
    void setCooldown(int seconds);
    void setLoginMessage(const QString& message, bool isError);

    Account* m_account = nullptr;
    QString m_loginEmail;
    QString m_loginCode;
    int m_cooldown = 0;
    QString m_loginMessage;
    bool m_loginIsError = false;
    bool m_busy = false;
};

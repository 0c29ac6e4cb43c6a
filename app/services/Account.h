#pragma once

#include "services/Api.h"
#include "services/VoiceConfig.h"

#include <QObject>
#include <QString>

// The account's side of the backend: signing in by e-mail code (with the resend cool-down), profile and
// catalogue fetches, signing out. Answers for a token that is no longer the stored one (the user signed out,
// or in to another account, meanwhile) are dropped. Main thread.
class ApiError;

class Account : public QObject {
    Q_OBJECT
public:
    static constexpr int kCooldownSeconds = 60;

    // `api` outlives the account.
    explicit Account(Api& api, QObject* parent = nullptr);
    ~Account() override;

    // The token calls are made with: own-key mode's for this run while it runs, else the stored one.
    std::optional<QString> token() const;

    // Asks for a sign-in code for an address already checked; ignored while a sign-in request is out.
    void sendCode(const QString& address);
    // Exchanges the code for a token and stores both; ignored while a sign-in request is out.
    void logIn(const QString& address, const QString& code);
    bool busy() const { return m_busy; }
    // Seconds before another code may be asked for.
    int cooldown() const { return m_cooldown; }

    // Fetches the profile when a token is stored.
    void refreshProfile();
    void refreshConfig();
    // Tells the backend (without waiting) and forgets the token: in own-key mode only this run's, so the
    // server way's stored token stays for when the user switches back.
    void signOut();
    // Profile and configuration requests not answered yet.
    int requestsInFlight() const { return m_requestsInFlight; }

Q_SIGNALS:
    void busyChanged(bool busy);
    void cooldownChanged(int seconds);
    void codeSent(const QString& address);
    // The stored token and address are the new account's.
    void signedIn(const QString& address);
    // A sign-in request failed; the message is the user's to read.
    void signInFailed(const QString& message);
    void profileFetched(const Api::Profile& profile);
    // The usage outbox resumes on it: the answer says whether the backend takes receipts.
    void configFetched(const VoiceConfig& config);
    // The backend no longer accepts the stored token.
    void loginExpired();
    // Fetching the profile or the catalogue failed for another reason; the message is the user's to read,
    // the details are in the log.
    void serverFailed(const QString& message);

private:
    void setBusy(bool busy);
    void setCooldown(int seconds);
    void startCooldown();
    QCoro::Task<> requestCode(QString address);
    QCoro::Task<> requestToken(QString address, QString code);
    QCoro::Task<> fetchProfile(QString token);
    QCoro::Task<> fetchConfig();

    Api& m_api;
    int m_requestsInFlight = 0;
    bool m_busy = false;
    int m_cooldown = 0;
    quint64 m_cooldownTask = 0;
};

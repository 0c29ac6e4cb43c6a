#pragma once

#include "services/Api.h"
#include "services/VoiceConfig.h"

#include <QObject>
#include <QString>

// The signed-in account's side of the backend: profile and catalogue fetches and signing out. Answers
// for a token that is no longer the stored one (the user signed out, or in to another account, meanwhile)
// are dropped. Main thread.
class Account : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Fetches the profile when a token is stored.
    void refreshProfile();
    void refreshConfig();
    // Tells the backend (without waiting) and forgets the stored token.
    static void signOut();
    // Profile and configuration requests not answered yet.
    int requestsInFlight() const { return m_requestsInFlight; }

Q_SIGNALS:
    void profileFetched(const Api::Profile& profile);
    void configFetched(const VoiceConfig& config);
    // The backend no longer accepts the stored token.
    void loginExpired();

private:
    QCoro::Task<> fetchProfile(QString token);
    QCoro::Task<> fetchConfig();

    int m_requestsInFlight = 0;
};

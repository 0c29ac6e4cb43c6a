#pragma once

#include "services/EngineKeys.h"

#include <QObject>
#include <QString>

class Account;
class AppModel;
class OwnKeyMode;

// The sign-in while the application runs: own-key mode started from the stored keys at launch or from the
// keys the first panel saved, and the end of either way in (the server's token, or own-key mode's run).
// Main thread only.
class AccessSession final : public QObject {
    Q_OBJECT
public:
    // All three outlive this.
    AccessSession(AppModel& model, Account& account, OwnKeyMode& ownKey, QObject* parent = nullptr);

    // Once the launch routing is set: own-key mode starts with the stored keys, then the backend is asked
    // what it offers and who is signed in.
    void launch();
    // Asks the backend afresh for the profile and the catalogue (after a sign-in).
    void refresh();
    // Ends the sign-in, whichever way it came; the model shows `message` (nothing: a plain sign-out).
    void signOut(const QString& message);

Q_SIGNALS:
    // The user forgot the keys own-key mode runs on: the controller stops everything and signs out.
    void signOutWanted();

private:
    void startOwnKey(const EngineKeys::Keys& keys);

    AppModel& m_model;
    Account& m_account;
    OwnKeyMode& m_ownKey;
};

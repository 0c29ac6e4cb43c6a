#pragma once

#include "services/EngineKeys.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class Api;
class EmbeddedBackend;

// Own-key mode: the user's stored engine keys (read from the keyring once, when built) and, while the mode
// runs, the backend core inside the application. Starting points the API at that backend and signs in with
// its token for this run; stopping (or ending) points the API back at the server address and drops only
// that token, so the server way's stored token stays. A call still out when the mode stops keeps its
// backend until it is answered. Main thread only.
class OwnKeyMode final : public QObject {
    Q_OBJECT
public:
    // `api` outlives the mode. `storePath`: where the time translated is counted (the default is the user's
    // own file).
    explicit OwnKeyMode(Api& api, const QString& storePath = defaultStorePath(), QObject* parent = nullptr);
    ~OwnKeyMode() override;

    static QString defaultStorePath();

    // The stored keys (this run's when the keyring could not keep them), or nothing.
    const std::optional<EngineKeys::Keys>& storedKeys() const { return m_stored; }
    EngineKeys::Kept save(const EngineKeys::Keys& keys);
    // Removes the stored keys; false when the keyring could not be asked. A running mode goes on.
    bool forget();

    // Starts with `keys` (a running mode restarts with them).
    void start(const EngineKeys::Keys& keys);
    void stop();
    bool active() const { return m_backend != nullptr; }
    // This run's bearer token; empty while stopped.
    QString sessionToken() const;

    // The limit kept with the time translated, running or not.
    std::optional<qint64> monthlyLimitMinutes() const;
    // False when the store could not keep it.
    bool setMonthlyLimitMinutes(std::optional<qint64> minutes);

Q_SIGNALS:
    void activeChanged(bool active);

private:
    Api& m_api;
    const QString m_storePath;
    std::optional<EngineKeys::Keys> m_stored;
    // Shared with the API calls still out to it.
    std::shared_ptr<EmbeddedBackend> m_backend;
};

#pragma once

#include "services/Api.h"
#include "services/EngineKeys.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <optional>

class OwnKeyMode;

// How the application reaches its engines, as the first panel edits it: the user's own engine keys (the
// backend core runs inside the application) or an Orvanta server at an address the user gives. Each way
// keeps its own settings when the user switches. Holds the panel's test/save state and the time translated
// that own-key mode shows instead of points; the API's server address is set here only. Main thread.
class AccessSetup : public QObject {
    Q_OBJECT
public:
    enum class Way { ownKey, server };

    static inline const QString kWayKey = QStringLiteral("orvanta.access.way");
    static inline const QString kServerUrlKey = QStringLiteral("orvanta.access.serverUrl");

    explicit AccessSetup(Api& api, OwnKeyMode& ownKey, QObject* parent = nullptr);

    Way way() const { return m_way; }
    void setWay(Way way);

    // Own-key lanes' preset voices ("gemini", "qwen"), for the first panel's picker: what the lane's model
    // offers, the one chosen (empty: the model's default), and a new choice, taken by the next session.
    static QStringList voicesOffered(const QString& laneKey);
    static QString voiceChosen(const QString& laneKey);
    static void chooseVoice(const QString& laneKey, const QString& voice);
    // The address given with --backend-url wins over the saved one for this run.
    void fixServerUrl(const QUrl& url);
    bool serverUrlFixed() const { return m_serverUrlFixed; }
    const QString& serverUrl() const { return m_serverUrl; }
    // Saves the address and points the API at it; false (with the message) when it is not permitted.
    bool setServerUrl(const QString& text);

    // Whether own-key mode runs (the embedded backend answers the API).
    bool ownKeyActive() const;
    // The region last saved, to fill the form (the keys themselves are never shown again).
    QString region() const;
    // The limit kept with the time translated (read at start, then as the embedded backend reports it).
    std::optional<qint64> monthlyLimitMinutes() const { return m_limitMinutes; }
    // Changed while own-key mode runs (nothing or 0: no limit); shown at once, kept by the controller.
    void setMonthlyLimit(std::optional<qint64> minutes);
    // A key is stored (or kept for this run), so there is something to forget.
    bool keyStored() const;
    const std::optional<EngineKeys::Keys>& storedKeys() const;

    // Tests the keys with the provider, as saving does, and shows the outcome.
    void test(const EngineKeys::Keys& keys);
    // Tests, then stores the keys (keyring, else this run only) and asks the controller to start own-key
    // mode.
    void save(const EngineKeys::Keys& keys, std::optional<qint64> monthlyLimitMinutes);
    // Removes the keys from the keyring and leaves own-key mode.
    void forget();

    bool busy() const { return m_busy; }
    // Each way has its own message, shown on its side of the panel only: a key test that ends after the
    // user switched to the server way does not speak there.
    struct Message {
        QString text;
        bool isError = false;
    };
    const Message& message(Way way) const { return way == Way::ownKey ? m_ownKeyMessage : m_serverMessage; }
    void setMessage(Way way, const QString& text, bool isError);

    const std::optional<Api::Profile::Usage>& usage() const { return m_usage; }
    void setUsage(const std::optional<Api::Profile::Usage>& usage);
    // What own-key mode shows instead of a balance, in the top bar and the tray: "Today N min · month M min"
    // or "… month M/L min" with a limit ("—" until the backend has answered); nothing outside own-key mode.
    std::optional<QString> usageText() const;

Q_SIGNALS:
    void stateChanged();
    // The controller starts own-key mode with these keys and limit (nothing: no limit).
    void ownKeyRequested(const EngineKeys::Keys& keys, std::optional<qint64> monthlyLimitMinutes);
    // The controller leaves own-key mode (the keys were forgotten).
    void ownKeyEnded();
    // The running own-key backend keeps this limit from now on.
    void monthlyLimitChanged(std::optional<qint64> monthlyLimitMinutes);

private:
    QCoro::Task<> runTest(EngineKeys::Keys keys, bool thenSave, std::optional<qint64> limit);
    void setBusy(bool busy);
    void setServerAddress(const QUrl& url);

    Api& m_api;
    OwnKeyMode& m_ownKey;
    Way m_way = Way::ownKey;
    QString m_serverUrl;
    bool m_serverUrlFixed = false;
    std::optional<qint64> m_limitMinutes;
    bool m_busy = false;
    Message m_ownKeyMessage;
    Message m_serverMessage;
    std::optional<Api::Profile::Usage> m_usage;
};

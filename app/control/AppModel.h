#pragma once

#include "control/AccessSetup.h"
#include "control/AudioSettings.h"
#include "control/Conversation.h"
#include "control/Mode.h"
#include "control/SignInForm.h"
#include "control/Turn.h"
#include "services/Api.h"
#include "services/VoiceConfig.h"
#include "support/UILang.h"

#include <QList>
#include <QObject>

#include <optional>

class Account;
class AppActions;

// The one observable state of the application: the user's settings with the rules that save them and ask
// the controller to act, the sign-in form, the conversation (which tells its own changes) and the running
// system's status. Main thread only. Every assignment that changes a published field emits stateChanged()
// after the value is stored and before its rule runs; assigning the value a field already has emits nothing,
// since levels and statuses arrive many times a second.
class AppModel : public QObject {
    Q_OBJECT

public:
    // One entry of the capture-source picker.
    struct Source {
        QString id;
        QString label;
        // It is producing sound right now.
        bool active = false;

        friend bool operator==(const Source&, const Source&) = default;
    };
    // One entry of the picker as shown.
    struct SourceEntry {
        QString id;
        QString text;
        // The chosen program, no longer running.
        bool ended = false;

        friend bool operator==(const SourceEntry&, const SourceEntry&) = default;
    };

    // `api` and `ownKey` outlive the model.
    explicit AppModel(Api& api, OwnKeyMode& ownKey, QObject* parent = nullptr);
    ~AppModel() override;

    // Not owned; the controller outlives the model or clears this first.
    AppActions* actions() const { return m_actions; }
    void setActions(AppActions* actions) { m_actions = actions; }
    // Where sign-in requests go; not owned, outlives the model. Without one, sending only checks the address.
    void setAccount(Account* account);

    // The sign-in panel's form.
    SignInForm& signInForm() { return m_signInForm; }
    const SignInForm& signInForm() const { return m_signInForm; }
    // The way in (own key or a server) and its first-panel state.
    AccessSetup& access() { return m_access; }
    const AccessSetup& access() const { return m_access; }

    UILang uiLang() const { return m_uiLang; }
    void setUiLang(UILang lang);

    bool loggedIn() const { return m_loggedIn; }
    void setLoggedIn(bool loggedIn);
    const std::optional<QString>& email() const { return m_email; }
    void setEmail(const std::optional<QString>& email);
    std::optional<qint64> velkPoints() const { return m_velkPoints; }
    void setVelkPoints(std::optional<qint64> points);
    // The balance and, when the backend knows it, the address from a fetched profile.
    void setProfile(const Api::Profile& profile);

    const VoiceConfig& config() const { return m_config; }
    void setConfig(const VoiceConfig& config);

    const QString& engine() const { return m_engine; }
    void setEngine(const QString& engine);
    const QString& mine() const { return m_mine; }
    void setMine(const QString& code);
    const QString& theirs() const { return m_theirs; }
    void setTheirs(const QString& code);
    bool twoWay() const { return m_twoWay; }
    void setTwoWay(bool twoWay);
    bool overlay() const { return m_overlay; }
    void setOverlay(bool overlay);
    bool overlayLocked() const { return m_overlayLocked; }
    void setOverlayLocked(bool locked);
    bool saveRecords() const { return m_saveRecords; }
    void setSaveRecords(bool save);
    bool virtualMicInstalled() const { return m_virtualMicInstalled; }
    void setVirtualMicInstalled(bool installed);
    const QList<Source>& sources() const { return m_sources; }
    void setSources(const QList<Source>& sources);
    // The picker's entries: the whole system first, then the programs, those of the same name told apart
    // by their process number; the chosen program stays, marked as ended, once it is no longer listed.
    QList<SourceEntry> sourceEntries() const;
    // The chosen program's name as last listed; a plain description when it was never listed.
    QString captureLabel() const;
    // The chosen program was listed and is no longer, so starting would capture nothing. A target never
    // listed (a program not playing yet, or the parent of the process that plays) is not taken as ended.
    bool captureTargetEnded() const;
    const QString& captureTarget() const { return m_captureTarget; }
    void setCaptureTarget(const QString& target);
    // The captured program came back as another process: the target follows it without a restart.
    void followCaptureTarget(const QString& target);
    // Devices, original level and live levels.
    AudioSettings& audio() { return m_audio; }
    const AudioSettings& audio() const { return m_audio; }

    Mode mode() const { return m_mode; }
    void setMode(Mode mode);
    const QString& status() const { return m_status; }
    void setStatus(const QString& status);
    const QString& errorText() const { return m_errorText; }
    void setErrorText(const QString& text);
    const QString& captureHint() const { return m_captureHint; }
    void setCaptureHint(const QString& text);
    // Why the backend could not be reached or answered with a failure; empty when it last answered.
    const QString& serverProblem() const { return m_serverProblem; }
    void setServerProblem(const QString& text);
    // Asks the backend again for the catalogue and the profile.
    void retryServer();

    bool isRunning() const { return m_mode.runsTranslator(); }
    std::optional<LaneInfo> lane(const QString& engine) const;
    bool supports(const QString& engine) const;
    // The first of `mine`, `theirs` that the lane lacks; nothing when the lane is unknown.
    std::optional<QString> unsupportedLanguage(const QString& engine) const;
    // The estimated price of one minute in the chosen lane, or empty text when the lane is unknown.
    QString costPerMinute() const;
    // An amount given in tenths of a point: "4" for 40, "4.5" for 45.
    static QString vp(qint64 tenths);
    // A line's name, as its card shows it and a meeting record keeps it.
    static QString laneTitle(const QString& engine);

    // Back to the signed-out state; a non-empty message is shown as an error in the sign-in form.
    void signedOut(const QString& message);
    void swapLanguages();
    // The transcript, and the list rows the windows show of it.
    Conversation& conversation() { return m_conversation; }
    const Conversation& conversation() const { return m_conversation; }
    // Empties the transcript and the subtitles.
    void clearConversation();

Q_SIGNALS:
    void stateChanged();
    // The interface language changed: views re-create themselves.
    void uiLangChanged();

private:
    void rememberCaptureLabel();
    // Stores `value`; true when it differs from what was there (views refresh only then).
    template <typename T> static bool store(T& field, const T& value) {
        if (field == value)
            return false;
        field = value;
        return true;
    }
    void signedIn(const QString& address);
    void normalizeEngine();
    // Moves to the first other lane that supports both languages; false when none does.
    bool switchToSupportingEngine();
    void languagesChanged(bool changed);
    void requestRestart();

    AppActions* m_actions = nullptr;
    AccessSetup m_access;
    SignInForm m_signInForm;
    Account* m_account = nullptr;
    UILang m_uiLang;
    bool m_loggedIn = false;
    std::optional<QString> m_email;
    std::optional<qint64> m_velkPoints;
    VoiceConfig m_config;
    QString m_engine;
    QString m_mine;
    QString m_theirs;
    bool m_twoWay = false;
    bool m_overlay = true;
    bool m_overlayLocked = true;
    bool m_saveRecords = true;
    bool m_virtualMicInstalled = false;
    QList<Source> m_sources;
    QString m_captureLabel;
    // The chosen program has been listed since it was chosen.
    bool m_captureTargetSeen = false;
    QString m_captureTarget;
    AudioSettings m_audio;
    Conversation m_conversation;
    Mode m_mode;
    QString m_status;
    QString m_errorText;
    QString m_captureHint;
    QString m_serverProblem;
};

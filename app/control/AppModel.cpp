/*
 * Holds the settings and status that views show, and turns each change into up to three steps:
 * store the value, save it under its key, and announce it with stateChanged() before asking the
 * controller to act. Setters compare first, so an equal value causes no signal and no restart.
 * Engine and languages depend on each other through the catalogue in m_config: a change to the
 * languages or the catalogue can move the engine to another lane, and that move goes through
 * setEngine() like a choice by hand. Controller and account are optional pointers, checked before
 * use.
 */
#include "control/AppModel.h"

#include "common/EngineFamily.h"
#include "control/AppActions.h"
#include "control/FirstRunLanguages.h"
#include "services/Account.h"
#include "services/Credentials.h"
#include "support/Localization.h"
#include "support/Settings.h"

#include <QLocale>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// These names are the saved format: renaming one makes the value a user already stored
// unreachable, and the constructor then takes its default.
const QString kEngineKey = u"engine"_s;
const QString kMineKey = u"lang_mine"_s;
const QString kTheirsKey = u"lang_theirs"_s;
const QString kTwoWayKey = u"duplex"_s;
const QString kOverlayKey = u"overlay"_s;
const QString kOverlayLockedKey = u"overlay_locked"_s;
const QString kSaveRecordsKey = u"save_records"_s;
// Not a settings key: this is the capture target's id for the whole system, compared against
// source ids throughout this file.
const QString kSystemSource = u"system"_s;

// Must stay above kLanes, which copies it: objects in one source file are initialised in the order
// they are written.
const QString kFastLane = EngineFamily(EngineFamily::qwen).name();
// The lines in the order they are listed and tried when the chosen one cannot serve.
const QStringList kLanes = {kFastLane, EngineFamily(EngineFamily::gemini).name(),
                            EngineFamily(EngineFamily::openai).name()};

// A stored language code is taken only when it names a language the pickers can show.
std::optional<QString> storedLanguage(const QString& key) {
    // A stored code that is not known counts as absent, so the first-run choice is made as if
    // nothing had been saved.
    const auto stored = Settings::string(key);
    return stored && FirstRunLanguages::isKnown(*stored) ? stored : std::nullopt;
}

} // namespace

// Settings are read straight into the fields rather than through the setters, so defaults are not
// written back: a value reaches the store only once a setter runs. No controller is set yet, so if
// normalizeEngine() switches lanes here the new engine is saved but no restart is requested.
AppModel::AppModel(Api& api, OwnKeyMode& ownKey, QObject* parent)
    : QObject(parent)
    , m_access(api, ownKey)
    , m_uiLang(UILang::current())
    , m_loggedIn(Credentials::token().has_value())
    , m_email(Credentials::email())
    , m_config(VoiceConfig::fallback())
    , m_captureTarget(kSystemSource) {
    // Changes of the two nested objects are passed on as this object's own, so a view needs only
    // one connection.
    connect(&m_access, &AccessSetup::stateChanged, this, &AppModel::stateChanged);
    connect(&m_signInForm, &SignInForm::stateChanged, this, &AppModel::stateChanged);
    // A stored name outside kLanes, or none at all, falls back to the fast lane.
    const auto engine = Settings::string(kEngineKey);
    m_engine = engine && kLanes.contains(*engine) ? *engine : kFastLane;
    // Needs m_config, which the initialiser list has already filled with the fallback catalogue.
    const FirstRunLanguages languages = FirstRunLanguages::choose(
        QLocale::system().uiLanguages(), m_config, storedLanguage(kMineKey), storedLanguage(kTheirsKey));
    m_mine = languages.mine;
    m_theirs = languages.theirs;
    m_twoWay = Settings::boolean(kTwoWayKey).value_or(false);
    m_overlay = Settings::boolean(kOverlayKey).value_or(true);
    m_overlayLocked = Settings::boolean(kOverlayLockedKey).value_or(true);
    m_saveRecords = Settings::boolean(kSaveRecordsKey).value_or(true);
    // A line the catalogue used until the backend answers does not list (OpenAI's) stays chosen until
    // the backend's own catalogue says whether it is offered.
    if (m_config.lanes.contains(m_engine))
        normalizeEngine();
}

AppModel::~AppModel() = default;

// Accepts null, which only detaches. The old account's connections to this object are dropped
// first, so setting an account again, even the same one, does not make a handler run twice. A
// fetched profile or configuration proves that the backend answered, so either clears the server
// problem.
void AppModel::setAccount(Account* account) {
    m_signInForm.setAccount(account);
    if (m_account)
        disconnect(m_account, nullptr, this, nullptr);
    m_account = account;
    if (!account)
        return;
    connect(account, &Account::signedIn, this, &AppModel::signedIn);
    connect(account, &Account::serverFailed, this, &AppModel::setServerProblem);
    connect(account, &Account::profileFetched, this, [this] { setServerProblem(QString()); });
    connect(account, &Account::configFetched, this, [this] { setServerProblem(QString()); });
}

// The global language is switched before any signal, so views that rebuild their texts in response
// already find the new one.
void AppModel::setUiLang(UILang lang) {
    UILang::setCurrent(lang);
    if (!store(m_uiLang, lang))
        return;
    Q_EMIT stateChanged();
    Q_EMIT uiLangChanged();
}

void AppModel::setLoggedIn(bool loggedIn) {
    if (store(m_loggedIn, loggedIn))
        Q_EMIT stateChanged();
}

void AppModel::setEmail(const std::optional<QString>& email) {
    if (store(m_email, email))
        Q_EMIT stateChanged();
}

void AppModel::setVelkPoints(std::optional<qint64> points) {
    if (store(m_velkPoints, points))
        Q_EMIT stateChanged();
}

// With usage present the points are left untouched instead of being cleared. A missing or empty
// address likewise keeps the one already known.
void AppModel::setProfile(const Api::Profile& profile) {
    // Own key: the time translated instead of points.
    m_access.setUsage(profile.usage);
    if (!profile.usage)
        setVelkPoints(profile.velkPoints);
    if (profile.email && !profile.email->isEmpty())
        setEmail(profile.email);
}

void AppModel::setConfig(const VoiceConfig& config) {
    if (store(m_config, config))
        Q_EMIT stateChanged();
    // Runs even when the catalogue is unchanged, because lane() also depends on whether own-key
    // mode is active.
    normalizeEngine();
}

// Saves even when the value is unchanged: the engine shown may be a default that was never stored,
// and picking it makes it the user's choice. Support is not checked here; callers in this file
// check it beforehand.
void AppModel::setEngine(const QString& engine) {
    const bool changed = store(m_engine, engine);
    Settings::set(kEngineKey, engine);
    if (changed) {
        Q_EMIT stateChanged();
        requestRestart();
    }
}

void AppModel::setMine(const QString& code) {
    const bool changed = store(m_mine, code);
    if (changed)
        Q_EMIT stateChanged();
    languagesChanged(changed);
}

void AppModel::setTheirs(const QString& code) {
    const bool changed = store(m_theirs, code);
    if (changed)
        Q_EMIT stateChanged();
    languagesChanged(changed);
}

// While running, a change goes to appStart() with the new direction rather than to the general
// restart request. When stopped, it is only stored and saved.
void AppModel::setTwoWay(bool twoWay) {
    const bool changed = store(m_twoWay, twoWay);
    Settings::set(kTwoWayKey, twoWay);
    if (changed)
        Q_EMIT stateChanged();
    if (changed && isRunning() && m_actions)
        m_actions->appStart(twoWay);
}

// The controller is told even when the value is unchanged, so setting it again also brings the
// subtitle window in line.
void AppModel::setOverlay(bool overlay) {
    const bool changed = store(m_overlay, overlay);
    Settings::set(kOverlayKey, overlay);
    if (changed)
        Q_EMIT stateChanged();
    if (m_actions)
        m_actions->appSetSubtitleVisible(overlay);
}

void AppModel::setOverlayLocked(bool locked) {
    const bool changed = store(m_overlayLocked, locked);
    Settings::set(kOverlayLockedKey, locked);
    if (changed)
        Q_EMIT stateChanged();
    if (m_actions)
        m_actions->appSetSubtitleLocked(locked);
}

void AppModel::setSaveRecords(bool save) {
    const bool changed = store(m_saveRecords, save);
    Settings::set(kSaveRecordsKey, save);
    if (changed)
        Q_EMIT stateChanged();
}

// Two-way does not stay on without the virtual microphone. Losing it also saves two-way as off, so
// its return does not switch two-way on again; if the translator is running two-way, it is started
// again one-way.
void AppModel::setVirtualMicInstalled(bool installed) {
    if (store(m_virtualMicInstalled, installed))
        Q_EMIT stateChanged();
    if (!installed)
        setTwoWay(false);
}

void AppModel::setSources(const QList<Source>& sources) {
    const bool changed = store(m_sources, sources);
    // Comes before the signal so that listeners reading captureLabel() or sourceEntries() get the
    // name from the new list.
    rememberCaptureLabel();
    if (changed)
        Q_EMIT stateChanged();
}

// Copies the target's name while it is listed. When the target is missing, the earlier name and
// the seen flag stay, and that is what lets an ended program still be shown by name.
void AppModel::rememberCaptureLabel() {
    if (m_captureTarget == kSystemSource) {
        m_captureLabel.clear();
        return;
    }
    for (const Source& source : std::as_const(m_sources)) {
        if (source.id == m_captureTarget) {
            m_captureLabel = source.label;
            m_captureTargetSeen = true;
        }
    }
}

QList<AppModel::SourceEntry> AppModel::sourceEntries() const {
    QList<SourceEntry> entries{{kSystemSource, L(u"source_system")}};
    bool targetListed = m_captureTarget == kSystemSource;
    for (const Source& source : m_sources) {
        // Counts the source itself, so more than one means another program has the same label. Two
        // entries labelled "Player" with ids "pid:41" and "pid:57" are then told apart by 41 and
        // 57.
        const bool shared = std::count_if(m_sources.cbegin(), m_sources.cend(), [&](const Source& other) {
                                return other.label == source.label;
                            }) > 1;
        QString text = source.label;
        if (shared)
            text = L(u"source_with_pid", source.label, QString(source.id).remove(u"pid:"_s));
        entries.append({source.id, (source.active ? u"▶︎ "_s : QString()) + text});
        targetListed = targetListed || source.id == m_captureTarget;
    }
    // An unlisted target is appended last, and captureTargetEnded() relies on that position. Only
    // a target seen in the list earlier is marked as ended.
    if (!targetListed && !m_captureTarget.isEmpty()) {
        if (m_captureTargetSeen)
            entries.append({m_captureTarget, L(u"source_ended", captureLabel()), true});
        else
            entries.append({m_captureTarget, captureLabel()});
    }
    return entries;
}

QString AppModel::captureLabel() const {
    if (m_captureTarget == kSystemSource)
        return L(u"source_system");
    return m_captureLabel.isEmpty() ? L(u"source_unnamed") : m_captureLabel;
}

// Looks at the last entry only, since an ended target is added after all the others. The list is
// never empty, because the whole system is its first entry.
bool AppModel::captureTargetEnded() const {
    return sourceEntries().constLast().ended;
}

void AppModel::setCaptureTarget(const QString& target) {
    const bool changed = store(m_captureTarget, target);
    // The name and the seen flag belong to the previous target, so they are cleared before the
    // lookup, which may set them again at once.
    if (changed) {
        m_captureLabel.clear();
        m_captureTargetSeen = false;
    }
    rememberCaptureLabel();
    if (changed) {
        Q_EMIT stateChanged();
        requestRestart();
    }
}

// Unlike setCaptureTarget(), keeps the remembered name and the seen flag, as this is the same
// program under a new id. The name therefore survives until the new process appears in the list.
void AppModel::followCaptureTarget(const QString& target) {
    const bool changed = store(m_captureTarget, target);
    rememberCaptureLabel();
    if (changed)
        Q_EMIT stateChanged();
}

void AppModel::setMode(Mode mode) {
    if (store(m_mode, mode))
        Q_EMIT stateChanged();
}

void AppModel::setStatus(const QString& status) {
    if (store(m_status, status))
        Q_EMIT stateChanged();
}

void AppModel::setErrorText(const QString& text) {
    if (store(m_errorText, text))
        Q_EMIT stateChanged();
}

void AppModel::setCaptureHint(const QString& text) {
    if (store(m_captureHint, text))
        Q_EMIT stateChanged();
}

void AppModel::setServerProblem(const QString& text) {
    if (store(m_serverProblem, text))
        Q_EMIT stateChanged();
}

// Both are asked for, and the handlers connected in setAccount() clear or replace the problem text
// as answers arrive.
void AppModel::retryServer() {
    if (!m_account)
        return;
    m_account->refreshConfig();
    m_account->refreshProfile();
}

// Every question about a lane goes through here, so a lane hidden in own-key mode is also
// unsupported and has no price.
std::optional<LaneInfo> AppModel::lane(const QString& engine) const {
    const auto found = m_config.lanes.constFind(engine);
    if (found == m_config.lanes.constEnd())
        return std::nullopt;
    // Own key: every line the user's keys open names its model; one without is the fallback's, not offered.
    if (m_access.ownKeyActive() && found->model.isEmpty())
        return std::nullopt;
    return *found;
}

bool AppModel::supports(const QString& engine) const {
    const auto info = lane(engine);
    // The other side's language not chosen yet rules out no line.
    return info && info->languages.contains(m_mine) &&
           (m_theirs.isEmpty() || info->languages.contains(m_theirs));
}

// An empty result has two meanings: the lane has both languages, or the lane is not available.
// Callers that need to tell them apart must ask lane() or supports().
std::optional<QString> AppModel::unsupportedLanguage(const QString& engine) const {
    const auto info = lane(engine);
    if (!info)
        return std::nullopt;
    if (!info->languages.contains(m_mine))
        return m_mine;
    if (!m_theirs.isEmpty() && !info->languages.contains(m_theirs))
        return m_theirs;
    return std::nullopt;
}

QString AppModel::costPerMinute() const {
    const auto info = lane(m_engine);
    if (!info)
        return {};
    // At least 1, to keep the division below from dividing by zero. With 15-second units at 5
    // tenths each, a minute is 4 units or 20 tenths, shown as "2"; two-way doubles it to "4".
    const qint64 unitSeconds = std::max<qint64>(m_config.unitSeconds, 1);
    const qint64 unitsPerMinute = 60 / unitSeconds;
    return vp(info->tenthsPerUnit * unitsPerMinute * (m_twoWay ? 2 : 1));
}

QString AppModel::vp(qint64 tenths) {
    if (tenths % 10 == 0)
        return QString::number(tenths / 10);
    return QString::asprintf("%.1f", static_cast<double>(tenths) / 10.0);
}

QString AppModel::laneTitle(const QString& engine) {
    switch (EngineFamily::of(engine).value()) {
    case EngineFamily::qwen:
        return L(u"lane_fast");
    case EngineFamily::gemini:
        return L(u"lane_expressive");
    case EngineFamily::openai:
        return L(u"lane_openai");
    }
    return {};
}

// Keeps the current engine when no other lane supports the languages either.
void AppModel::normalizeEngine() {
    if (!supports(m_engine))
        switchToSupportingEngine();
}

// Tries the lanes in the order of kLanes, not starting from the current one. setEngine() does the
// saving, the signal and the restart request, so a caller that gets true must not request another.
bool AppModel::switchToSupportingEngine() {
    for (const QString& candidate : kLanes) {
        if (candidate != m_engine && supports(candidate)) {
            setEngine(candidate);
            return true;
        }
    }
    return false;
}

// Saves both codes even without a change, so languages proposed at first start become stored once
// the user confirms one. After a lane switch it returns early, because setEngine() has already
// asked for the restart.
void AppModel::languagesChanged(bool changed) {
    Settings::set(kMineKey, m_mine);
    Settings::set(kTheirsKey, m_theirs);
    if (!changed)
        return;
    if (!supports(m_engine) && switchToSupportingEngine())
        return;
    requestRestart();
}

// Does nothing until the other side's language is chosen, since mine would become empty. The old
// code is copied because setMine() overwrites it. Between the two calls both sides hold the same
// language, and each call may ask for a restart; the controller is expected to merge such bursts.
void AppModel::swapLanguages() {
    if (m_theirs.isEmpty())
        return;
    const QString previousMine = m_mine;
    setMine(m_theirs);
    setTheirs(previousMine);
}

void AppModel::requestRestart() {
    if (m_actions)
        m_actions->appRestartIfRunning();
}

// Writes the fields directly so that login state and balance change under one signal, sent even if
// the user was already signed out. The address is kept.
void AppModel::signedOut(const QString& message) {
    m_loggedIn = false;
    m_velkPoints.reset();
    m_signInForm.reset(message);
    Q_EMIT stateChanged();
}

void AppModel::clearConversation() {
    m_conversation.clear();
    if (m_actions)
        m_actions->appClearSubtitles();
}

// State is stored and announced before the controller is told, so whatever appDidLogin() starts
// already sees a signed-in model.
void AppModel::signedIn(const QString& address) {
    m_email = address;
    m_loggedIn = true;
    Q_EMIT stateChanged();
    if (m_actions)
        m_actions->appDidLogin();
}

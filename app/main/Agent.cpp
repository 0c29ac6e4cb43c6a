#include "main/Agent.h"

#include "MainWindow/MainWindowController.h"
#include "Windows/SubtitleWindowController.h"
#include "main/LoginItem.h"
#include "main/StatusTray.h"
#include "services/Api.h"
#include "services/Credentials.h"
#include "support/Failure.h"
#include "support/Localization.h"
#include "support/Log.h"

#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <cmath>

using namespace Qt::StringLiterals;

Agent::Agent(Options options, QObject* parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_capture(m_options.captureHelper)
    , m_deviceProbe([] { return virtualDeviceID().has_value(); }) {
    connect(&m_router, &AudioRouter::failed, this, &Agent::audioFailed);
    // The router, a member, is whole before the translator exists: its sink runs on the network thread.
    AudioRouter* router = &m_router;
    m_translator = m_options.makeTranslator(m_capture, [router](const QByteArray& pcm, double sampleRateHz) {
        router->enqueueTranslation(pcm, quint32(std::lround(sampleRateHz)));
    });
    m_translator->setVirtualMicDrop([router] { router->output().dropQueuedTranslation(); });
    m_model = std::make_unique<AppModel>();
    connect(&m_account, &Account::profileFetched, this, [this](const Api::Profile& profile) {
        m_model->setVelkPoints(profile.velkPoints);
        if (profile.email && !profile.email->isEmpty())
            m_model->setEmail(profile.email);
    });
    connect(&m_account, &Account::configFetched, this,
            [this](const VoiceConfig& config) { m_model->setConfig(config); });
    connect(&m_account, &Account::loginExpired, this, [this] { signOut(L(u"err_login_expired")); });
}

Agent::~Agent() {
    m_model->setActions(nullptr);
    m_translator->setDelegate(nullptr);
    m_translator->stop();
}

void Agent::launch() {
    connect(&m_deviceProbe, &VirtualDeviceProbe::answered, this, &Agent::virtualDeviceAnswered);
    if (m_options.withWindows) {
        m_tray = std::make_unique<StatusTray>(*this, [this] { return menuState(); });
        connect(m_tray.get(), &StatusTray::activated, this, &Agent::presentWindow);
        // The menu is read afresh when it opens; the device look-up it needs answers a moment later.
        connect(&m_tray->menu(), &QMenu::aboutToShow, &m_deviceProbe, &VirtualDeviceProbe::request);
        connect(m_model.get(), &AppModel::stateChanged, this, &Agent::scheduleMenuRefresh);
    }
    installCaptureCallbacks();
    m_translator->setDelegate(this);
    m_model->setActions(this);
    // The launch routing depends on it, so this one look-up is waited for.
    m_virtualDevicePresent = virtualDeviceID().has_value();
    m_model->setDriverInstalled(m_virtualDevicePresent);
    m_model->setSources(loadSources());
    if (m_options.withWindows) {
        m_main = std::make_unique<MainWindowController>(*m_model);
        connect(m_main.get(), &MainWindowController::quitRequested, this, &Agent::quit);
        // Without a tray, closing the window is the only way out, so it quits (with the usual question).
        m_main->setCloseQuits(!m_tray->hostAvailable());
        connect(m_tray.get(), &StatusTray::hostAvailableChanged, m_main.get(),
                [this](bool available) { m_main->setCloseQuits(!available); });
        m_main->present();
    }
    setMode(m_model->driverInstalled() ? Mode::passthrough : Mode::off);
    refreshConfig();
    if (Credentials::token())
        refreshAccount();
}

void Agent::installCaptureCallbacks() {
    const QPointer<Agent> self(this);
    m_capture.setOnLevel([self](float level) {
        if (!self)
            return;
        self->m_capturePeak = level;
        if (level > 0.001f)
            self->m_model->setCaptureHint(QString());
    });
    m_capture.setOnFailure([self](const QString& message) {
        if (self && self->m_translator->isRunning())
            self->translatorDidFail(self->m_translator.get(), message);
    });
    m_capture.setOnWarning([self](const QString& message) {
        if (self && self->m_translator->isRunning())
            self->m_model->setCaptureHint(message);
    });
    m_capture.setOnEvent([](const QString& line) { Log::write(u"capture_event", {{u"line"_s, line}}); });
}

QList<AppModel::Source> Agent::loadSources() {
    QList<AppModel::Source> sources;
    for (const CaptureSource& source : m_capture.listSources())
        sources.append({source.id, source.label, source.active});
    return sources;
}

void Agent::setMode(Mode mode) {
    m_model->setErrorText(QString());
    m_model->setCaptureHint(QString());
    m_translator->stop();
    try {
        m_router.route(mode);
        if (mode.runsTranslator())
            startTranslating(mode == Mode::translate);
        m_mode = mode;
        Log::write(u"mode_changed", {{u"mode"_s, mode.rawValue()}});
    } catch (const Failure& failure) {
        m_mode = Mode::off;
        m_model->setErrorText(failure.message());
        Log::write(u"mode_failed", {{u"mode"_s, mode.rawValue()}, {u"reason"_s, failure.message()}});
    }
    if (!m_mode.runsTranslator()) {
        m_record.end();
        if (m_subtitles)
            m_subtitles->hide();
        m_model->setLiveInbound(std::nullopt);
        m_model->setLiveOutbound(std::nullopt);
    }
    m_model->setMode(m_mode);
    refreshIcon();
}

void Agent::audioFailed(const QString& message) {
    // While translating it is the translator's failure, with its fallback. Otherwise the mode that needed
    // the device ends: nothing may claim to route audio that no longer flows.
    if (m_mode.runsTranslator()) {
        translatorDidFail(m_translator.get(), message);
    } else if (m_mode != Mode::off) {
        Log::write(u"audio_stopped", {{u"mode"_s, m_mode.rawValue()}, {u"reason"_s, message}});
        setMode(Mode::off);
        m_model->setErrorText(message);
    }
}

void Agent::startTranslating(bool outbound) {
    const auto token = Credentials::token();
    if (!token)
        return;
    m_translator->engine = m_model->engine();
    m_translator->languages = Translator::Languages{m_model->mine(), m_model->theirs()};
    m_translator->muteOriginal = m_model->muteOriginal();
    m_translator->setMonitorVolume(static_cast<float>(m_model->translationVolume()));
    if (m_options.withWindows) {
        if (!m_subtitles)
            m_subtitles = std::make_unique<SubtitleWindowController>();
        m_subtitles->clear();
        m_subtitles->setPositionLocked(m_model->overlayLocked());
        if (m_model->overlay())
            m_subtitles->show(outbound);
        else
            m_subtitles->hide();
    }
    m_translator->start(*token, outbound, true, m_model->captureTarget());
}

void Agent::appStart(bool duplex) {
    if (!Credentials::token()) {
        m_model->signedOut(QString());
        return;
    }
    const auto balance = m_model->velkPoints();
    const qint64 minimum = m_model->config().minVelkPoints;
    if (balance && minimum >= *balance) {
        m_model->setErrorText(L(u"vp_too_low", minimum));
        return;
    }
    if (!m_model->isRunning())
        m_record.begin(m_model->mine(), m_model->theirs(),
                       L(m_model->engine() == u"qwen" ? u"lane_fast" : u"lane_expressive"));
    setMode(duplex ? Mode::translate : Mode::listenOnly);
}

void Agent::appStop() {
    setMode(m_model->driverInstalled() ? Mode::passthrough : Mode::off);
    refreshAccount();
}

void Agent::appRestartIfRunning() {
    if (!m_model->isRunning() || m_restartPending)
        return;
    m_restartPending = true;
    const QPointer<Agent> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        self->m_restartPending = false;
        if (self->m_model->isRunning())
            self->setMode(self->m_model->duplex() ? Mode::translate : Mode::listenOnly);
    });
}

void Agent::restoreEverything() {
    m_translator->stop();
    m_capture.stop();
    m_router.restore();
    if (m_subtitles)
        m_subtitles->hide();
    m_record.end();
    m_mode = Mode::off;
    Log::write(u"restored_to_normal");
    const QPointer<Agent> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        self->m_model->setMode(Mode::off);
        self->refreshIcon();
    });
}

void Agent::appRestore() {
    restoreEverything();
    presentWindow();
    ask(u"Orvanta"_s, L(u"restored"), {});
}

void Agent::appOpenLog() {
    Log::reveal();
}

void Agent::appRefreshSources() {
    m_model->setSources(loadSources());
    m_deviceProbe.request();
}

void Agent::appSetTranslationVolume(float volume) {
    m_translator->setMonitorVolume(volume);
}

void Agent::appSetSubtitleVisible(bool visible) {
    if (!m_subtitles)
        return;
    if (visible && m_model->isRunning())
        m_subtitles->show(m_mode == Mode::translate);
    else if (!visible)
        m_subtitles->hide();
}

void Agent::appSetSubtitleLocked(bool locked) {
    if (m_subtitles)
        m_subtitles->setPositionLocked(locked);
}

void Agent::appClearSubtitles() {
    if (m_subtitles)
        m_subtitles->clear();
}

void Agent::appDidLogin() {
    refreshAccount();
    refreshConfig();
}

void Agent::appLogout() {
    signOut(QString());
}

void Agent::translatorDidUpdateStatus(Translator*, const QString& status) {
    m_model->setStatus(status);
}

void Agent::translatorDidUpdateTurn(Translator*, Translator::Direction direction, const QString& source,
                                    const QString& target) {
    const bool inbound = direction == Translator::Direction::inbound;
    if (m_subtitles)
        m_subtitles->update(inbound, source, target);
    m_model->live(inbound, source, target);
}

void Agent::translatorDidFinishTurn(Translator*, Translator::Direction direction, const QString& source,
                                    const QString& target) {
    const bool inbound = direction == Translator::Direction::inbound;
    if (m_subtitles)
        m_subtitles->finish(inbound, source, target);
    m_model->finish(inbound, source, target);
    if (m_model->saveRecords())
        m_record.append(inbound, source, target);
}

void Agent::translatorDidFail(Translator*, const QString& message) {
    if (m_mode == Mode::listenOnly) {
        Log::write(u"listen_only_stopped", {{u"reason"_s, message}});
        setMode(Mode::off);
        m_model->setErrorText(L(u"fell_back_listen") + u'\n' + message);
    } else if (m_mode == Mode::translate) {
        Log::write(u"translate_fell_back_to_passthrough", {{u"reason"_s, message}});
        setMode(Mode::passthrough);
        // Pass-through needs the virtual device and a microphone; when it could not start, all stopped.
        m_model->setErrorText(L(m_mode == Mode::passthrough ? u"fell_back_duplex" : u"fell_back_listen") +
                              u'\n' + message);
    } else {
        m_model->setErrorText(message);
    }
    if (message == L(u"out_of_vp"))
        m_model->setErrorText(message);
    refreshAccount();
}

void Agent::translatorDidCharge(Translator*, qint64, qint64 balance) {
    m_model->setVelkPoints(balance);
}

void Agent::refreshAccount() {
    m_account.refreshProfile();
}

void Agent::refreshConfig() {
    m_account.refreshConfig();
}

void Agent::signOut(const QString& message) {
    restoreEverything();
    Account::signOut();
    m_model->signedOut(message);
    setMode(m_model->driverInstalled() ? Mode::passthrough : Mode::off);
}

void Agent::refreshIcon() {
    if (m_tray)
        m_tray->setMode(m_mode);
    m_deviceProbe.request();
}

void Agent::virtualDeviceAnswered(bool present) {
    m_virtualDevicePresent = present;
    m_model->setDriverInstalled(present);
    if (m_tray)
        m_tray->refreshMenu();
}

void Agent::scheduleMenuRefresh() {
    if (m_menuRefreshPending)
        return;
    m_menuRefreshPending = true;
    const QPointer<Agent> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        self->m_menuRefreshPending = false;
        if (self->m_tray)
            self->m_tray->refreshMenu();
    });
}

StatusMenu::State Agent::menuState() const {
    return {.mode = m_mode,
            .email = m_model->email(),
            .loggedIn = m_model->loggedIn(),
            .velkPoints = m_model->velkPoints(),
            .isRunning = m_model->isRunning(),
            .virtualDevicePresent = m_virtualDevicePresent,
            .captureRunning = m_capture.isRunning(),
            .capturePeak = m_capturePeak,
            .loginItemEnabled = LoginItem::isEnabled()};
}

void Agent::presentWindow() {
    if (m_main)
        m_main->present();
}

bool Agent::shouldTerminate() {
    if (!m_mode.needsVirtualDevice())
        return true;
    presentWindow();
    return ask(L(u"quit_warn_title"), L(u"quit_warn_body"), {L(u"quit_anyway"), L(u"cancel")}) == 0;
}

void Agent::willTerminate() {
    if (m_terminated)
        return;
    m_terminated = true;
    restoreEverything();
}

int Agent::ask(const QString& message, const QString& informative, const QStringList& buttons) {
    if (m_options.alert)
        return m_options.alert(message, informative, buttons);
    QMessageBox box;
    box.setWindowTitle(u"Orvanta"_s);
    box.setText(message);
    box.setInformativeText(informative);
    QList<QAbstractButton*> added;
    for (const QString& title : buttons)
        added.append(
            box.addButton(title, added.isEmpty() ? QMessageBox::AcceptRole : QMessageBox::RejectRole));
    if (buttons.isEmpty())
        box.addButton(QMessageBox::Ok);
    box.exec();
    return static_cast<int>(added.indexOf(box.clickedButton()));
}

void Agent::openWindow() {
    presentWindow();
}

void Agent::stopFromMenu() {
    appStop();
}

void Agent::startListenFromMenu() {
    m_model->setDuplex(false);
    appStart(false);
}

void Agent::startDuplexFromMenu() {
    m_model->setDuplex(true);
    appStart(true);
}

void Agent::restoreFromMenu() {
    appRestore();
}

void Agent::openLog() {
    Log::reveal();
}

void Agent::selectMode(const QString& rawValue) {
    if (const auto mode = Mode::fromRawValue(rawValue))
        setMode(*mode);
}

void Agent::toggleLoginItem() {
    QString error;
    if (!LoginItem::setEnabled(!LoginItem::isEnabled(), &error)) {
        presentWindow();
        ask(u"Orvanta"_s, error, {});
    }
}

void Agent::quit() {
    if (shouldTerminate()) {
        willTerminate();
        QCoreApplication::quit();
    }
}

#include "main/Agent.h"

#include "MainWindow/MainWindowController.h"
#include "audio/AudioRouter.h"
#include "audio/CaptureHost.h"
#include "audio/VirtualMicOutput.h"
#include "control/AppModel.h"
#include "control/GlossarySpelling.h"
#include "main/LoginItem.h"
#include "main/VirtualDeviceProbe.h"
#include "services/Account.h"
#include "services/Api.h"
#include "services/Credentials.h"
#include "subtitles/SubtitleWindowController.h"
#include "support/Failure.h"
#include "support/Localization.h"
#include "support/Log.h"
#include "support/Scheduler.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

using namespace Qt::StringLiterals;

Agent::Agent(Parts parts, QObject* parent)
    : QObject(parent)
    , m_parts(std::move(parts)) {
    // The server answering again, by itself or after "Try again", brings a dropped two-way back.
    connect(&m_parts.account, &Account::configFetched, this, &Agent::resumeIfWaiting);
    connect(&m_parts.account, &Account::profileFetched, this, &Agent::resumeIfWaiting);
    connect(&m_parts.account, &Account::serverFailed, this, [this] {
        m_serverDown = true;
        if (m_resumeWanted && !m_resumeTask)
            scheduleResume();
    });
}

Agent::~Agent() {
    cancelResume();
    endDeviceWait();
    stopOwnKey();
    m_parts.model.setActions(nullptr);
    m_parts.translator.setDelegate(nullptr);
    m_parts.translator.stop();
}

void Agent::launch() {
    AccessSetup& access = m_parts.model.access();
    connect(&access, &AccessSetup::ownKeyRequested, this,
            [this](const EngineKeys::Keys& keys, std::optional<qint64> monthlyLimitMinutes) {
                startOwnKey(keys);
                if (!m_ownKey->store().setMonthlyLimitMinutes(monthlyLimitMinutes))
                    m_parts.model.access().setMessage(AccessSetup::Way::ownKey, L(u"err_storage_unavailable"),
                                                      true);
                m_parts.account.refreshProfile();
            });
    connect(&access, &AccessSetup::ownKeyEnded, this, [this] {
        if (m_ownKey)
            signOut(QString());
    });
    installCaptureCallbacks();
    m_parts.translator.setDelegate(this);
    m_parts.model.setActions(this);
    // The launch routing depends on it, so this one look-up is waited for.
    m_virtualDevicePresent = virtualDeviceID().has_value();
    m_parts.model.setDriverInstalled(m_virtualDevicePresent);
    loadSources();
    if (m_parts.window && m_parts.subtitles) {
        // The subtitles repeat the transcript's newest turn, so that is the part of the window they may hide.
        m_parts.subtitles->setCoverable([window = m_parts.window] {
            const QRect area = window->transcriptArea();
            return area.isEmpty() ? QList<QRect>() : QList<QRect>{area};
        });
    }
    if (m_parts.window)
        m_parts.window->present();
    setMode(m_parts.model.driverInstalled() ? Mode::passthrough : Mode::off);
    if (access.way() == AccessSetup::Way::ownKey) {
        // The server way's token, if any, waits in the keyring for when the user switches back.
        if (const std::optional<EngineKeys::Keys> keys = EngineKeys::load())
            startOwnKey(*keys);
        else
            m_parts.model.signedOut(QString());
    }
    // Without a key the own-key way has no backend to ask yet.
    if (m_ownKey || access.way() == AccessSetup::Way::server)
        m_parts.account.refreshConfig();
    if (Credentials::token())
        m_parts.account.refreshProfile();
}

void Agent::installCaptureCallbacks() {
    const QPointer<Agent> self(this);
    m_parts.capture.setOnLevel([self](float level) {
        if (!self)
            return;
        self->m_capturePeak = level;
        if (level > 0.001f)
            self->m_parts.model.setCaptureHint(QString());
    });
    m_parts.capture.setOnFailure([self](const QString& message) {
        if (self && self->m_parts.translator.isRunning())
            self->translatorDidFail(&self->m_parts.translator, message);
    });
    m_parts.capture.setOnWarning([self](const QString& message) {
        if (self && self->m_parts.translator.isRunning())
            self->m_parts.model.setCaptureHint(message);
    });
    m_parts.capture.setOnEvent([](const QString& line) {
        Log::write(u"capture_event", {{u"line"_s, line}});
    });
}

void Agent::loadSources() {
    QList<AppModel::Source> sources;
    for (const CaptureSource& source : m_parts.capture.listSources())
        sources.append({source.id, source.label, source.active});
    m_parts.model.setSources(sources);
}

void Agent::setMode(Mode mode) {
    cancelResume();
    endDeviceWait();
    m_parts.model.setErrorText(QString());
    m_parts.model.setCaptureHint(QString());
    m_parts.translator.stop();
    try {
        m_parts.router.route(mode);
        if (mode.runsTranslator())
            startTranslating(mode == Mode::translate);
        m_mode = mode;
        Log::write(u"mode_changed", {{u"mode"_s, mode.rawValue()}});
    } catch (const Failure& failure) {
        m_mode = Mode::off;
        m_parts.model.setErrorText(failure.message());
        Log::write(u"mode_failed", {{u"mode"_s, mode.rawValue()}, {u"reason"_s, failure.message()}});
    }
    if (!m_mode.runsTranslator()) {
        if (m_parts.translator.isDraining())
            m_recordEndsAfterDrain = true;
        else
            m_record.end();
        if (m_parts.subtitles)
            m_parts.subtitles->hide();
        m_parts.model.setLiveInbound(std::nullopt);
        m_parts.model.setLiveOutbound(std::nullopt);
    }
    m_parts.model.setMode(m_mode);
    refreshIcon();
}

void Agent::audioFailed(const QString& message) {
    // While translating it is the translator's failure, with its fallback. Otherwise the mode that needed
    // the device ends: nothing may claim to route audio that no longer flows.
    if (m_mode.runsTranslator()) {
        translatorDidFail(&m_parts.translator, message);
    } else if (m_mode != Mode::off) {
        Log::write(u"audio_stopped", {{u"mode"_s, m_mode.rawValue()}, {u"reason"_s, message}});
        setMode(Mode::off);
        m_parts.model.setErrorText(message);
    }
}

void Agent::soundServerAnswered() {
    if (m_parts.model.errorText().contains(L(u"sound_server_down")))
        m_parts.model.setErrorText(QString());
}

void Agent::startTranslating(bool outbound) {
    const auto token = Credentials::token();
    if (!token)
        return;
    m_parts.translator.engine = m_parts.model.engine();
    m_parts.translator.languages = Translator::Languages{m_parts.model.mine(), m_parts.model.theirs()};
    m_parts.translator.muteOriginal = m_parts.model.muteOriginal();
    m_parts.translator.setMonitorVolume(static_cast<float>(m_parts.model.translationVolume()));
    if (m_parts.subtitles) {
        m_parts.subtitles->clear();
        m_parts.subtitles->setPositionLocked(m_parts.model.overlayLocked());
        if (m_parts.model.overlay())
            m_parts.subtitles->show(outbound);
        else
            m_parts.subtitles->hide();
    }
    m_parts.translator.start(*token, outbound, true, m_parts.model.captureTarget());
}

void Agent::appStart(bool duplex) {
    if (!Credentials::token()) {
        m_parts.model.signedOut(QString());
        return;
    }
    if (m_parts.model.theirs().isEmpty()) {
        m_parts.model.setErrorText(L(u"language_choose_theirs"));
        return;
    }
    if (m_parts.model.captureTargetEnded()) {
        const QString refusal = L(u"source_ended_refused", m_parts.model.captureLabel());
        m_parts.model.setErrorText(refusal);
        Log::write(u"start_refused", {{u"reason"_s, refusal}});
        return;
    }
    if (const auto& usage = m_parts.model.access().usage();
        m_ownKey && usage && usage->monthlyLimitMinutes &&
        usage->secondsThisMonth >= *usage->monthlyLimitMinutes * 60) {
        const QString refusal = L(u"usage_limit_refused", *usage->monthlyLimitMinutes);
        m_parts.model.setErrorText(refusal);
        Log::write(u"start_refused", {{u"reason"_s, refusal}});
        return;
    }
    const auto balance = m_parts.model.velkPoints();
    const qint64 minimum = m_parts.model.config().minVelkPoints;
    if (balance && minimum >= *balance) {
        m_parts.model.setErrorText(L(u"vp_too_low", minimum));
        // The balance shown may be old (a top-up since): asked again, a sufficient one clears the refusal,
        // and starts after all when it answers while the user still waits for it.
        if (!m_balanceRecheck) {
            m_balanceRecheck = true;
            const double askedAt = Scheduler::instance().monotonicSeconds();
            connect(
                &m_parts.account, &Account::profileFetched, this,
                [this, duplex, askedAt](const Api::Profile& profile) {
                    m_balanceRecheck = false;
                    if (m_parts.model.isRunning() ||
                        profile.velkPoints <= m_parts.model.config().minVelkPoints)
                        return;
                    m_parts.model.setErrorText(QString());
                    if (Scheduler::instance().monotonicSeconds() - askedAt <= kBalanceRecheckSeconds)
                        appStart(duplex);
                },
                Qt::SingleShotConnection);
            m_parts.account.refreshProfile();
        }
        return;
    }
    if (!m_parts.model.isRunning()) {
        // The last meeting's last sentence goes into its own record before the next one begins.
        m_parts.translator.cutDrain();
        // The tray's start items choose the direction themselves.
        m_parts.model.setDuplex(duplex);
        m_resumeAttempts = 0;
        m_parts.model.beginMeeting();
        m_record.begin(m_parts.model.mine(), m_parts.model.theirs(),
                       L(m_parts.model.engine() == u"qwen" ? u"lane_fast" : u"lane_expressive"));
    }
    setMode(duplex ? Mode::translate : Mode::listenOnly);
}

void Agent::appStop() {
    setMode(m_parts.model.driverInstalled() ? Mode::passthrough : Mode::off);
    m_parts.account.refreshProfile();
}

void Agent::stopBecause(const QString& message) {
    if (!m_mode.runsTranslator())
        return;
    Log::write(u"translating_ended", {{u"reason"_s, message}});
    appStop();
    m_parts.model.setErrorText(message);
}

void Agent::appRestartIfRunning() {
    if (!m_parts.model.isRunning() || m_restartPending)
        return;
    m_restartPending = true;
    const QPointer<Agent> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        self->m_restartPending = false;
        if (self->m_parts.model.isRunning())
            self->setMode(self->m_parts.model.duplex() ? Mode::translate : Mode::listenOnly);
    });
}

void Agent::restoreEverything() {
    m_parts.translator.stop();
    // Nothing waits here: what the engine said until now is kept.
    m_parts.translator.cutDrain();
    m_parts.capture.stop();
    m_parts.router.restore();
    if (m_parts.subtitles)
        m_parts.subtitles->hide();
    m_record.end();
    m_recordEndsAfterDrain = false;
    m_mode = Mode::off;
    Log::write(u"restored_to_normal");
    const QPointer<Agent> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        self->m_parts.model.setMode(Mode::off);
        self->refreshIcon();
    });
}

void Agent::appRestore() {
    restoreEverything();
    presentWindow();
    m_parts.ask(L(u"restore"), L(u"restored"), {});
}

void Agent::appOpenLog() {
    Log::reveal();
}

void Agent::appRefreshSources() {
    loadSources();
    m_parts.deviceProbe.request();
}

void Agent::appSetTranslationVolume(float volume) {
    m_parts.translator.setMonitorVolume(volume);
}

void Agent::appSetSubtitleVisible(bool visible) {
    if (!m_parts.subtitles)
        return;
    if (visible && m_parts.model.isRunning())
        m_parts.subtitles->show(m_mode == Mode::translate);
    else if (!visible)
        m_parts.subtitles->hide();
}

void Agent::appSetSubtitleLocked(bool locked) {
    if (m_parts.subtitles)
        m_parts.subtitles->setPositionLocked(locked);
}

void Agent::appClearSubtitles() {
    if (m_parts.subtitles)
        m_parts.subtitles->clear();
}

void Agent::appDidLogin() {
    m_parts.account.refreshProfile();
    m_parts.account.refreshConfig();
}

void Agent::appLogout() {
    signOut(QString());
}

void Agent::translatorDidUpdateStatus(Translator*, const QString& status) {
    m_parts.model.setStatus(status);
}

void Agent::translatorDidUpdateTurn(Translator*, Translator::Direction direction, const QString& said,
                                    const QString& translated) {
    const bool inbound = direction == Translator::Direction::inbound;
    const Glossary spelling = GlossarySpelling::forTurn(m_parts.model, inbound);
    const QString source = spelling.appliedToSource(said);
    const QString target = spelling.appliedToTranslation(translated);
    // Translation works again: a later drop starts with the shortest pause.
    m_resumeAttempts = 0;
    if (m_parts.subtitles)
        m_parts.subtitles->update(inbound, source, target);
    m_parts.model.live(inbound, source, target);
    if (!source.isEmpty() || !target.isEmpty())
        m_record.heard(inbound);
}

void Agent::translatorDidFinishTurn(Translator*, Translator::Direction direction, const QString& said,
                                    const QString& translated, const Translator::Attribution& attribution) {
    const bool inbound = direction == Translator::Direction::inbound;
    const Glossary spelling = GlossarySpelling::forTurn(m_parts.model, inbound);
    const QString source = spelling.appliedToSource(said);
    const QString target = spelling.appliedToTranslation(translated);
    if (m_parts.subtitles)
        m_parts.subtitles->finish(inbound, source, target);
    m_parts.model.finish(inbound, source, target, attribution.speaker, attribution.detectedLanguage);
    if (m_parts.model.saveRecords() && (!source.isEmpty() || !target.isEmpty()))
        m_record.append(inbound, source, target, attribution.speaker, attribution.detectedLanguage);
}

void Agent::translatorDidFail(Translator*, const QString& message) {
    if (m_mode == Mode::listenOnly) {
        Log::write(u"listen_only_stopped", {{u"reason"_s, message}});
        setMode(Mode::off);
        m_parts.model.setErrorText(L(u"fell_back_listen") + u'\n' + message);
    } else if (m_mode == Mode::translate) {
        Log::write(u"translate_fell_back_to_passthrough", {{u"reason"_s, message}});
        setMode(Mode::passthrough);
        // Pass-through needs the virtual device and a microphone; when it could not start, all stopped. The
        // reason comes first then, since it is often the microphone itself ("No microphone available").
        if (m_mode == Mode::passthrough) {
            if (message != L(u"out_of_vp") && message != L(u"err_usage_limit_reached")) {
                scheduleResume();
                m_parts.model.setErrorText(L(u"two_way_retrying") + u'\n' + message);
            } else {
                m_parts.model.setErrorText(L(u"fell_back_duplex") + u'\n' + message);
            }
        } else
            m_parts.model.setErrorText(message + u'\n' + L(u"translation_stopped"));
    } else {
        m_parts.model.setErrorText(message);
    }
    if (message == L(u"out_of_vp") || message == L(u"err_usage_limit_reached"))
        m_parts.model.setErrorText(message);
    m_parts.account.refreshProfile();
}

void Agent::scheduleResume() {
    if (m_resumeTask)
        Scheduler::instance().cancel(*std::exchange(m_resumeTask, std::nullopt));
    m_resumeWanted = true;
    const int seconds = std::min(kResumeFirstSeconds << std::min(m_resumeAttempts, 4), kResumeLongestSeconds);
    ++m_resumeAttempts;
    m_parts.model.setStatus(L(u"status_reconnecting", m_resumeAttempts));
    Log::write(u"two_way_resume_scheduled", {{u"seconds"_s, seconds}});
    const QPointer<Agent> self(this);
    m_resumeTask = Scheduler::instance().schedule(std::chrono::seconds(seconds), [self] {
        if (!self)
            return;
        self->m_resumeTask.reset();
        self->m_resumeAsked = true;
        self->m_parts.account.refreshConfig();
    });
}

void Agent::resumeIfWaiting() {
    // Only an answer after an outage, or to the pause's own question, starts again: the profile asked for
    // at every failure would otherwise skip the pause.
    const bool wasDown = std::exchange(m_serverDown, false);
    if (!m_resumeWanted || m_mode != Mode::passthrough || !Credentials::token() ||
        !(wasDown || m_resumeAsked))
        return;
    Log::write(u"two_way_resumed", {{u"attempt"_s, m_resumeAttempts}});
    setMode(Mode::translate);
}

void Agent::endDeviceWait() {
    if (m_deviceWait)
        Scheduler::instance().cancel(*std::exchange(m_deviceWait, std::nullopt));
}

void Agent::cancelResume() {
    // The waiting's status line goes with it.
    if (std::exchange(m_resumeWanted, false))
        m_parts.model.setStatus(QString());
    m_resumeAsked = false;
    if (m_resumeTask)
        Scheduler::instance().cancel(*std::exchange(m_resumeTask, std::nullopt));
}

void Agent::translatorDidEndDrain(Translator*) {
    if (std::exchange(m_recordEndsAfterDrain, false))
        m_record.end();
    if (m_quitAfterDrain)
        QTimer::singleShot(0, this, &Agent::quitNow);
}

void Agent::translatorDidCharge(Translator*, qint64, qint64 balance) {
    // Own key: the usage shown comes with the profile; the balance is only the time left.
    if (m_ownKey)
        m_parts.account.refreshProfile();
    else
        m_parts.model.setVelkPoints(balance);
}

void Agent::loginExpired() {
    signOut(L(u"err_login_expired"));
}

void Agent::signOut(const QString& message) {
    restoreEverything();
    Account::signOut();
    stopOwnKey();
    m_parts.model.signedOut(message);
    setMode(m_parts.model.driverInstalled() ? Mode::passthrough : Mode::off);
}

void Agent::startOwnKey(const EngineKeys::Keys& keys) {
    stopOwnKey();
    m_ownKey = std::make_shared<EmbeddedBackend>(keys, EmbeddedBackend::defaultStorePath());
    Api::setEmbedded(m_ownKey.get());
    Credentials::setRunToken(m_ownKey->sessionToken());
    m_parts.model.access().setOwnKeyActive(true);
    m_parts.model.setEmail(std::nullopt);
    m_parts.model.setVelkPoints(std::nullopt);
    m_parts.model.setLoggedIn(true);
    Log::write(u"own_key_started", {{u"lanes"_s, m_ownKey->lanes().size()}});
    appDidLogin();
}

void Agent::stopOwnKey() {
    if (!m_ownKey)
        return;
    Credentials::setRunToken(std::nullopt);
    Api::setEmbedded(nullptr);
    m_parts.model.access().setOwnKeyActive(false);
    // A minting still out ends within the provider call's time limit; the backend outlives it.
    QTimer::singleShot(2 * EmbeddedBackend::kLongestCallMs, this,
                       [ended = std::exchange(m_ownKey, nullptr)] {});
}

void Agent::refreshIcon() {
    Q_EMIT modeShown(m_mode);
    m_parts.deviceProbe.request();
}

void Agent::virtualDeviceAnswered(bool present) {
    // Two-way without its device ends here, said, before the model would fall back to listening alone; it
    // starts again when the device comes back, as after a sound-server restart.
    if (!present && m_mode == Mode::translate) {
        Log::write(u"two_way_lost_virtual_microphone");
        setMode(Mode::off);
        m_parts.model.setErrorText(L(u"two_way_waits_for_virtual_mic"));
        // Asked again and again: nothing else talks to the sound server while everything is stopped, and
        // the look-up reconnects to it.
        const QPointer<Agent> self(this);
        m_deviceWait =
            Scheduler::instance().scheduleRepeating(std::chrono::seconds(kDeviceWaitSeconds), [self] {
                if (self)
                    self->m_parts.deviceProbe.request();
            });
    }
    m_virtualDevicePresent = present;
    m_parts.model.setDriverInstalled(present);
    if (present && m_deviceWait && m_mode == Mode::off && Credentials::token()) {
        endDeviceWait();
        Log::write(u"two_way_device_back");
        appStart(true);
    }
    Q_EMIT menuChanged();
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
        Q_EMIT self->menuChanged();
    });
}

StatusMenu::State Agent::menuState() const {
    return {.mode = m_mode,
            .email = m_parts.model.email(),
            .loggedIn = m_parts.model.loggedIn(),
            .velkPoints = m_parts.model.velkPoints(),
            .usage = m_parts.model.access().usageText(),
            .isRunning = m_parts.model.isRunning(),
            .virtualDevicePresent = m_virtualDevicePresent,
            .captureRunning = m_parts.capture.isRunning(),
            .capturePeak = m_capturePeak,
            .loginItemEnabled = LoginItem::isEnabled()};
}

void Agent::presentWindow() {
    if (m_parts.window)
        m_parts.window->present();
    // A top-up made elsewhere shows as soon as the user looks.
    if (Credentials::token())
        m_parts.account.refreshProfile();
}

bool Agent::shouldTerminate() {
    // Only a virtual microphone that is being fed is worth a question: translating or a test tone into it,
    // or the pass-through while a meeting program records from it.
    const bool fed = m_mode == Mode::translate || m_mode == Mode::tone ||
                     (m_mode == Mode::passthrough && virtualMicrophoneInUse());
    if (!fed)
        return true;
    presentWindow();
    return m_parts.ask(L(u"quit_warn_title"), L(u"quit_warn_body"), {L(u"quit_anyway"), L(u"cancel")}) == 0;
}

void Agent::willTerminate() {
    if (m_terminated)
        return;
    m_terminated = true;
    restoreEverything();
}

void Agent::appPresentWindow() {
    presentWindow();
}

void Agent::appShowMeetings() {
    presentWindow();
    if (m_parts.window)
        m_parts.window->showMeetings();
}

void Agent::appSelectMode(const QString& rawValue) {
    if (const auto mode = Mode::fromRawValue(rawValue))
        setMode(*mode);
}

void Agent::appToggleLoginItem() {
    QString error;
    if (!LoginItem::setEnabled(!LoginItem::isEnabled(), &error)) {
        presentWindow();
        m_parts.ask(u"Orvanta"_s, error, {});
    }
}

void Agent::appQuit() {
    if (!shouldTerminate() || m_quitAfterDrain)
        return;
    // The sentence being translated still reaches the record; the wait is bounded by the sessions' own
    // finish timeout.
    m_parts.translator.stop();
    if (!m_parts.translator.isDraining()) {
        quitNow();
        return;
    }
    m_quitAfterDrain = true;
    Log::write(u"quit_waits_for_drain");
    const QPointer<Agent> self(this);
    m_quitDeadline = Scheduler::instance().schedule(
        std::chrono::seconds(TranslationSession::kFinishTimeoutSeconds), [self] {
            if (!self)
                return;
            self->m_quitDeadline.reset();
            self->quitNow();
        });
}

void Agent::quitNow() {
    if (m_quitDeadline)
        Scheduler::instance().cancel(*std::exchange(m_quitDeadline, std::nullopt));
    m_quitAfterDrain = false;
    willTerminate();
    QCoreApplication::quit();
}

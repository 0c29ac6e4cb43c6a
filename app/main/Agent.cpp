#include "main/Agent.h"

#include "MainWindow/FolderNotice.h"
#include "MainWindow/MainWindowController.h"
#include "audio/AudioRouter.h"
#include "audio/CaptureHost.h"
#include "audio/VirtualMicOutput.h"
#include "control/AppModel.h"
#include "control/GlossarySpelling.h"
#include "main/AccessSession.h"
#include "main/TurnFanOut.h"
#include "main/VirtualDeviceProbe.h"
#include "services/Account.h"
#include "services/Api.h"
#include "services/OwnKeyMode.h"
#include "subtitles/SubtitleWindowController.h"
#include "support/Localization.h"
#include "support/Log.h"
#include "support/LoginItem.h"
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
    m_parts.model.setActions(nullptr);
    m_parts.translator.stop();
}

void Agent::launch() {
    m_parts.model.setActions(this);
    // The launch routing depends on it, so this one look-up is waited for.
    m_parts.model.setVirtualMicInstalled(virtualDeviceID().has_value());
    if (m_parts.window && m_parts.subtitles) {
        // The subtitles repeat the transcript's newest turn, so that is the part of the window they may hide.
        m_parts.subtitles->setCoverable([window = m_parts.window] {
            const QRect area = window->transcriptArea();
            return area.isEmpty() ? QList<QRect>() : QList<QRect>{area};
        });
    }
    if (m_parts.window)
        m_parts.window->present();
    setMode(m_parts.model.virtualMicInstalled() ? Mode::passthrough : Mode::off);
    m_parts.session.launch();
}

void Agent::setMode(Mode mode) {
    cancelResume();
    endDeviceWait();
    m_parts.model.setErrorText(QString());
    m_parts.model.setCaptureHint(QString());
    m_parts.translator.stop();
    if (const std::optional<QString> failure = m_parts.router.route(mode)) {
        m_mode = Mode::off;
        m_parts.model.setErrorText(*failure);
        Log::write(u"mode_failed", {{u"mode"_s, mode.rawValue()}, {u"reason"_s, *failure}});
    } else {
        if (mode.runsTranslator())
            startTranslating(mode == Mode::twoWay);
        m_mode = mode;
        Log::write(u"mode_changed", {{u"mode"_s, mode.rawValue()}});
    }
    if (!m_mode.runsTranslator()) {
        m_parts.turns.endMeeting(m_parts.translator.isDraining());
        if (m_parts.subtitles)
            m_parts.subtitles->hide();
        m_parts.model.conversation().setLiveInbound(std::nullopt);
        m_parts.model.conversation().setLiveOutbound(std::nullopt);
    }
    m_parts.model.setMode(m_mode);
    refreshIcon();
}

void Agent::audioFailed(const QString& message) {
    // While translating it is the translator's failure, with its fallback. Otherwise the mode that needed
    // the device ends: nothing may claim to route audio that no longer flows.
    if (m_mode.runsTranslator()) {
        translationFailed(message, false);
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
    const auto token = m_parts.account.token();
    if (!token)
        return;
    if (m_parts.subtitles) {
        m_parts.subtitles->clear();
        m_parts.subtitles->setPositionLocked(m_parts.model.overlayLocked());
        if (m_parts.model.overlay())
            m_parts.subtitles->show(outbound);
        else
            m_parts.subtitles->hide();
    }
    m_parts.translator.start({.token = *token,
                              .engine = m_parts.model.engine(),
                              .languages = {.mine = m_parts.model.mine(), .theirs = m_parts.model.theirs()},
                              .outbound = outbound,
                              .inbound = true,
                              .captureTarget = m_parts.model.captureTarget()});
}

void Agent::appStart(bool twoWay) {
    if (!m_parts.account.token()) {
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
        m_parts.ownKey.active() && usage && usage->monthlyLimitMinutes &&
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
                [this, twoWay, askedAt](const Api::Profile& profile) {
                    m_balanceRecheck = false;
                    if (m_parts.model.isRunning() ||
                        profile.velkPoints <= m_parts.model.config().minVelkPoints)
                        return;
                    m_parts.model.setErrorText(QString());
                    if (Scheduler::instance().monotonicSeconds() - askedAt <= kBalanceRecheckSeconds)
                        appStart(twoWay);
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
        m_parts.model.setTwoWay(twoWay);
        m_resumeAttempts = 0;
        m_parts.model.conversation().beginMeeting();
        m_parts.turns.beginMeeting();
    }
    setMode(twoWay ? Mode::twoWay : Mode::listenOnly);
}

void Agent::appStop() {
    setMode(m_parts.model.virtualMicInstalled() ? Mode::passthrough : Mode::off);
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
            self->setMode(self->m_parts.model.twoWay() ? Mode::twoWay : Mode::listenOnly);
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
    m_parts.turns.endMeeting(false);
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
    Log::reveal([](const QString& folder) { FolderNotice::show(nullptr, folder); });
}

void Agent::appRefreshSources() {
    Q_EMIT sourcesWanted();
    m_parts.deviceProbe.request();
}

void Agent::appSetSubtitleVisible(bool visible) {
    if (!m_parts.subtitles)
        return;
    if (visible && m_parts.model.isRunning())
        m_parts.subtitles->show(m_mode == Mode::twoWay);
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
    m_parts.session.refresh();
}

void Agent::appLogout() {
    signOut(QString());
}

void Agent::translationWorks() {
    m_resumeAttempts = 0;
}

void Agent::translationFailed(const QString& message, bool ranOut) {
    // Out of time, the reason says it all and nothing tries again.
    QString shown = message;
    if (m_mode == Mode::listenOnly) {
        Log::write(u"listen_only_stopped", {{u"reason"_s, message}});
        setMode(Mode::off);
        if (!ranOut)
            shown = L(u"fell_back_listen") + u'\n' + message;
    } else if (m_mode == Mode::twoWay) {
        Log::write(u"translate_fell_back_to_passthrough", {{u"reason"_s, message}});
        setMode(Mode::passthrough);
        // Pass-through needs the virtual device and a microphone; when it could not start, all stopped. The
        // reason comes first then, since it is often the microphone itself ("No microphone available").
        if (!ranOut && m_mode == Mode::passthrough) {
            scheduleResume();
            shown = L(u"two_way_retrying") + u'\n' + message;
        } else if (!ranOut) {
            shown = message + u'\n' + L(u"translation_stopped");
        }
    }
    m_parts.model.setErrorText(shown);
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
    if (!m_resumeWanted || m_mode != Mode::passthrough || !m_parts.account.token() ||
        !(wasDown || m_resumeAsked))
        return;
    Log::write(u"two_way_resumed", {{u"attempt"_s, m_resumeAttempts}});
    setMode(Mode::twoWay);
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

void Agent::drainEnded() {
    if (m_quitAfterDrain)
        QTimer::singleShot(0, this, &Agent::quitNow);
}

void Agent::loginExpired() {
    signOut(L(u"err_login_expired"));
}

void Agent::signOut(const QString& message) {
    restoreEverything();
    m_parts.session.signOut(message);
    setMode(m_parts.model.virtualMicInstalled() ? Mode::passthrough : Mode::off);
}

void Agent::refreshIcon() {
    Q_EMIT modeShown(m_mode);
    m_parts.deviceProbe.request();
}

void Agent::virtualDeviceAnswered(bool present) {
    // Two-way without its device ends here, said, before the model would fall back to listening alone; it
    // starts again when the device comes back, as after a sound-server restart.
    if (!present && m_mode == Mode::twoWay) {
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
    m_parts.model.setVirtualMicInstalled(present);
    if (present && m_deviceWait && m_mode == Mode::off && m_parts.account.token()) {
        endDeviceWait();
        Log::write(u"two_way_device_back");
        appStart(true);
    }
}

void Agent::presentWindow() {
    if (m_parts.window)
        m_parts.window->present();
    // A top-up made elsewhere shows as soon as the user looks.
    if (m_parts.account.token())
        m_parts.account.refreshProfile();
}

bool Agent::shouldTerminate() {
    // Only a virtual microphone that is being fed is worth a question: translating or a test tone into it,
    // or the pass-through while a meeting program records from it.
    const bool fed = m_mode == Mode::twoWay || m_mode == Mode::tone ||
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

#include "main/TrayMenuState.h"

#include "audio/CaptureHost.h"
#include "control/AppModel.h"
#include "main/Agent.h"
#include "support/LoginItem.h"

#include <QTimer>

TrayMenuState::TrayMenuState(const Agent& agent, const AppModel& model, const CaptureHost& capture,
                             QObject* parent)
    : QObject(parent)
    , m_agent(agent)
    , m_model(model)
    , m_capture(capture) {}

StatusMenu::State TrayMenuState::state() const {
    return {.mode = m_agent.mode(),
            .email = m_model.email(),
            .loggedIn = m_model.loggedIn(),
            .velkPoints = m_model.velkPoints(),
            .usage = m_model.access().usageText(),
            .isRunning = m_model.isRunning(),
            .virtualDevicePresent = m_model.virtualMicInstalled(),
            .captureRunning = m_capture.isRunning(),
            .capturePeak = m_capture.level(),
            .loginItemEnabled = LoginItem::isEnabled()};
}

void TrayMenuState::scheduleRefresh() {
    if (std::exchange(m_refreshPending, true))
        return;
    QTimer::singleShot(0, this, [this] {
        m_refreshPending = false;
        Q_EMIT changed();
    });
}

#pragma once

#include "main/StatusMenu.h"

#include <QObject>

class Agent;
class AppModel;
class CaptureHost;

// What the tray's menu shows, read afresh whenever it is built. Changes that may alter it (the model's, the
// virtual-device look-up's answers) are folded into one `changed` per turn of the event loop. Main thread
// only.
class TrayMenuState final : public QObject {
    Q_OBJECT
public:
    // All three outlive this.
    TrayMenuState(const Agent& agent, const AppModel& model, const CaptureHost& capture,
                  QObject* parent = nullptr);

    StatusMenu::State state() const;
    void scheduleRefresh();

Q_SIGNALS:
    void changed();

private:
    const Agent& m_agent;
    const AppModel& m_model;
    const CaptureHost& m_capture;
    bool m_refreshPending = false;
};

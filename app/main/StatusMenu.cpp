#include "main/StatusMenu.h"

#include "control/AppActions.h"
#include "support/Localization.h"

#include <QActionGroup>
#include <QLocale>
#include <QMenu>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

QAction* addInfo(QMenu& menu, const QString& text) {
    QAction* action = menu.addAction(text);
    action->setEnabled(false);
    return action;
}

template <typename Slot>
QAction* addCommand(QMenu& menu, const QString& text, Slot slot, bool enabled = true) {
    QAction* action = menu.addAction(text);
    action->setEnabled(enabled);
    QObject::connect(action, &QAction::triggered, action, slot);
    return action;
}

} // namespace

QString StatusMenu::accountLine(const State& state) {
    if (state.loggedIn && state.usage)
        return *state.usage;
    if (!state.email || !state.loggedIn)
        return L(u"not_logged_in");
    if (!state.velkPoints)
        return *state.email;
    return *state.email + u" · VP "_s + QLocale().toString(static_cast<qlonglong>(*state.velkPoints));
}

QString StatusMenu::levelLine(float peak) {
    return u"♪ "_s + QString::number(std::round(static_cast<double>(peak) * 100.0), 'f', 0) + u'%';
}

void StatusMenu::build(QMenu& menu, const State& state, AppActions& actions) {
    // clear() drops the submenus' actions but not the submenus, which would pile up one per opening.
    qDeleteAll(menu.findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly));
    menu.clear();
    menu.setToolTipsVisible(true);
    addInfo(menu, u"Orvanta — "_s + state.mode.title());
    addInfo(menu, accountLine(state));
    // No keys shown: a tray menu's shortcuts work nowhere, and the window's own are the window's.
    addCommand(menu, L(u"menu_open"), [&actions] { actions.appPresentWindow(); });
    addCommand(menu, L(u"meetings_menu"), [&actions] { actions.appShowMeetings(); });
    menu.addSeparator();
    if (state.isRunning) {
        addCommand(menu, L(u"stop"), [&actions] { actions.appStop(); });
    } else {
        addCommand(
            menu, L(u"start_listen"), [&actions] { actions.appStart(false); }, state.loggedIn);
        addCommand(
            menu, L(u"start_duplex"), [&actions] { actions.appStart(true); },
            state.loggedIn && state.virtualDevicePresent);
    }
    if (state.virtualDevicePresent) {
        addInfo(menu, u"✓ "_s + L(u"driver_ok"));
    } else {
        // A menu line does not wrap: the short form here, the whole advice as its tooltip and in the window,
        // which it opens, since the window has the button that creates the device.
        addCommand(menu, u"⚠︎ "_s + L(u"driver_missing_short"), [&actions] {
            actions.appPresentWindow();
        })->setToolTip(L(u"driver_missing"));
    }
    if (state.isRunning && state.captureRunning)
        addInfo(menu, levelLine(state.capturePeak));
    menu.addSeparator();

    QMenu* advanced = menu.addMenu(L(u"advanced"));
    // One of these feeds the meeting's microphone at a time: radio items, not check boxes.
    auto* modes = new QActionGroup(advanced);
    modes->setExclusive(true);
    for (const Mode mode : {Mode(Mode::passthrough), Mode(Mode::tone), Mode(Mode::off)}) {
        const QString raw = mode.rawValue();
        QAction* item = addCommand(
            *advanced, mode.title(), [&actions, raw] { actions.appSelectMode(raw); },
            mode == Mode::off || state.virtualDevicePresent);
        item->setData(raw);
        item->setCheckable(true);
        item->setActionGroup(modes);
        item->setChecked(mode == state.mode);
    }
    advanced->addSeparator();
    addCommand(*advanced, L(u"open_log"), [&actions] { actions.appOpenLog(); });
    QAction* login = addCommand(*advanced, L(u"login_item"), [&actions] { actions.appToggleLoginItem(); });
    login->setCheckable(true);
    login->setChecked(state.loginItemEnabled);

    addCommand(menu, L(u"restore"), [&actions] { actions.appRestore(); })->setToolTip(L(u"restore_tip"));
    menu.addSeparator();
    addCommand(menu, L(u"quit_app"), [&actions] { actions.appQuit(); });
}

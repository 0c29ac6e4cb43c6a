#include "main/StatusMenu.h"

#include "RecordingActions.h"
#include "control/AccessSetup.h"
#include "services/OwnKeyMode.h"
#include "support/Localization.h"

#include <QActionGroup>
#include <QLocale>
#include <QMenu>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QAction* find(const QMenu& menu, const QString& text) {
    for (QAction* action : menu.actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

class StatusMenuTest : public ::testing::Test {
protected:
    void SetUp() override { UILang::setCurrent(UILang::en); }
    QMenu menu;
    RecordingActions actions;
};

} // namespace

TEST_F(StatusMenuTest, StartAndStopCommandsFollowTheState) {
    struct Case {
        const char* name;
        StatusMenu::State state;
        bool stopShown;
        bool listenEnabled;
        bool twoWayEnabled;
    };
    const Case cases[] = {
        {"running", {.mode = Mode::listenOnly, .loggedIn = true, .isRunning = true}, true, false, false},
        {"stopped, signed out", {.mode = Mode::off}, false, false, false},
        {"signed in, no device", {.mode = Mode::off, .loggedIn = true}, false, true, false},
        {"signed in with device",
         {.mode = Mode::passthrough, .loggedIn = true, .virtualDevicePresent = true},
         false,
         true,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StatusMenu::build(menu, c.state, actions);
        EXPECT_EQ(find(menu, L(u"stop")) != nullptr, c.stopShown);
        if (c.stopShown) {
            EXPECT_EQ(find(menu, L(u"start_listen")), nullptr);
            continue;
        }
        ASSERT_NE(find(menu, L(u"start_listen")), nullptr);
        EXPECT_EQ(find(menu, L(u"start_listen"))->isEnabled(), c.listenEnabled);
        EXPECT_EQ(find(menu, L(u"start_duplex"))->isEnabled(), c.twoWayEnabled);
    }
}

TEST_F(StatusMenuTest, InformationLines) {
    StatusMenu::State state{.mode = Mode::twoWay,
                            .email = u"a@b.c"_s,
                            .loggedIn = true,
                            .isRunning = true,
                            .virtualDevicePresent = true,
                            .captureRunning = true,
                            .capturePeak = 1.0f};
    StatusMenu::build(menu, state, actions);
    const QList<QAction*> items = menu.actions();
    EXPECT_EQ(items[0]->text(), u"Orvanta — Two-way"_s);
    EXPECT_FALSE(items[0]->isEnabled());
    EXPECT_EQ(items[1]->text(), u"a@b.c"_s);
    EXPECT_NE(find(menu, u"✓ "_s + L(u"driver_ok")), nullptr);
    EXPECT_NE(find(menu, u"♪ 100%"_s), nullptr);

    state.velkPoints = 12345;
    EXPECT_EQ(StatusMenu::accountLine(state), u"a@b.c · VP "_s + QLocale().toString(12345));
    EXPECT_EQ(StatusMenu::levelLine(0.37f), u"♪ 37%"_s);
    state.loggedIn = false;
    EXPECT_EQ(StatusMenu::accountLine(state), L(u"not_logged_in"));

    state.captureRunning = false;
    state.virtualDevicePresent = false;
    StatusMenu::build(menu, state, actions);
    EXPECT_EQ(find(menu, u"♪ 100%"_s), nullptr);
    QAction* missing = find(menu, u"⚠︎ "_s + L(u"driver_missing_short"));
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->toolTip(), L(u"driver_missing"));
    // It opens the window, where the device is created.
    EXPECT_TRUE(missing->isEnabled());
    actions.calls.clear();
    missing->trigger();
    EXPECT_EQ(actions.calls, QStringList{u"present"_s});
}

// Own key: no account and no balance; the tray says the time translated, as the top bar does.
TEST_F(StatusMenuTest, OwnKeyShowsTheTimeTranslated) {
    Api api;
    OwnKeyMode ownKey(api);
    AccessSetup access(api, ownKey);
    StatusMenu::State state{.mode = Mode::passthrough, .loggedIn = true};
    state.usage = access.usageText();
    EXPECT_EQ(StatusMenu::accountLine(state), L(u"not_logged_in"));

    ownKey.start({.gemini = u"gemini-test-key"_s});
    state.usage = access.usageText();
    EXPECT_EQ(StatusMenu::accountLine(state), u"—"_s);
    access.setUsage(Api::Profile::Usage{.secondsToday = 61, .secondsThisMonth = 42 * 60});
    state.usage = access.usageText();
    StatusMenu::build(menu, state, actions);
    EXPECT_EQ(menu.actions()[1]->text(), u"Today 1:01 · month 42:00"_s);
    access.setUsage(
        Api::Profile::Usage{.secondsToday = 0, .secondsThisMonth = 59, .monthlyLimitMinutes = 600});
    state.usage = access.usageText();
    EXPECT_EQ(StatusMenu::accountLine(state), u"Today 0:00 · month 0:59/600 min"_s);

    state.loggedIn = false;
    EXPECT_EQ(StatusMenu::accountLine(state), L(u"not_logged_in"));
}

// The menu stays a menu's width in every language, whatever the state: no line carries a paragraph.
TEST_F(StatusMenuTest, NarrowInEveryLanguage) {
    Api api;
    OwnKeyMode mode(api);
    AccessSetup ownKey(api, mode);
    mode.start({.gemini = u"gemini-test-key"_s});
    ownKey.setUsage(Api::Profile::Usage{
        .secondsToday = 600 * 60, .secondsThisMonth = 9999 * 60, .monthlyLimitMinutes = 10000});
    for (const UILang lang : UILang::allCases()) {
        UILang::setCurrent(lang);
        for (const bool present : {false, true}) {
            for (const bool ownKeyMode : {false, true}) {
                SCOPED_TRACE(lang.rawValue().toStdString() + (present ? " with" : " without") +
                             " the device" + (ownKeyMode ? ", own key" : ""));
                StatusMenu::build(menu,
                                  {.mode = Mode::listenOnly,
                                   .email = u"someone@example.com"_s,
                                   .loggedIn = true,
                                   .velkPoints = 1234567,
                                   .usage = ownKeyMode ? ownKey.usageText() : std::nullopt,
                                   .isRunning = true,
                                   .virtualDevicePresent = present,
                                   .captureRunning = true,
                                   .capturePeak = 0.5f},
                                  actions);
                EXPECT_LE(menu.sizeHint().width(), 360);
            }
        }
    }
}

TEST_F(StatusMenuTest, AdvancedModesAndActions) {
    StatusMenu::build(menu, {.mode = Mode::tone, .loggedIn = true}, actions);
    QMenu* advanced = find(menu, L(u"advanced"))->menu();
    ASSERT_NE(advanced, nullptr);
    const QList<QAction*> items = advanced->actions();
    ASSERT_GE(items.size(), 6);
    EXPECT_EQ(items[0]->data().toString(), u"passthrough"_s);
    EXPECT_EQ(items[1]->data().toString(), u"tone"_s);
    EXPECT_EQ(items[2]->data().toString(), u"off"_s);
    // Without the virtual device only "off" can be chosen; the current mode carries the check mark.
    EXPECT_FALSE(items[0]->isEnabled());
    EXPECT_FALSE(items[1]->isEnabled());
    EXPECT_TRUE(items[2]->isEnabled());
    EXPECT_TRUE(items[1]->isChecked());
    EXPECT_FALSE(items[2]->isChecked());
    // Exclusive choices, drawn as radio items.
    ASSERT_NE(items[0]->actionGroup(), nullptr);
    EXPECT_TRUE(items[0]->actionGroup()->isExclusive());
    EXPECT_EQ(items[0]->actionGroup()->actions(), (QList<QAction*>{items[0], items[1], items[2]}));

    items[2]->trigger();
    find(menu, L(u"restore"))->trigger();
    find(menu, L(u"quit_app"))->trigger();
    find(*advanced, L(u"open_log"))->trigger();
    find(menu, L(u"meetings_menu"))->trigger();
    EXPECT_EQ(actions.calls, (QStringList{u"mode:off"_s, u"restore"_s, u"quit"_s, u"log"_s, u"meetings"_s}));
}

// A tray menu's keys work nowhere (the window has its own), so none are shown beside its commands.
TEST_F(StatusMenuTest, NoCommandShowsAKeyThatWouldNotWork) {
    for (const bool running : {false, true}) {
        StatusMenu::build(menu, {.loggedIn = true, .isRunning = running, .virtualDevicePresent = true},
                          actions);
        QList<QAction*> all = menu.actions();
        all += find(menu, L(u"advanced"))->menu()->actions();
        for (const QAction* action : all)
            EXPECT_TRUE(action->shortcut().isEmpty()) << action->text().toStdString();
    }
}

TEST_F(StatusMenuTest, RebuildingKeepsOneSubmenu) {
    const StatusMenu::State state{.mode = Mode::passthrough, .loggedIn = true, .virtualDevicePresent = true};
    StatusMenu::build(menu, state, actions);
    const qsizetype objectsAfterOne = menu.findChildren<QObject*>().size();
    for (int opening = 1; opening < 100; ++opening)
        StatusMenu::build(menu, state, actions);
    EXPECT_EQ(menu.findChildren<QMenu*>().size(), 1);
    EXPECT_EQ(menu.findChildren<QObject*>().size(), objectsAfterOne);
}

#include "EventLoopWait.h"
#include "MainWindow/LaneCard.h"
#include "MainWindow/MainView.h"
#include "MainWindow/MainWindowController.h"
#include "MainWindow/ModeCard.h"
#include "RecordingActions.h"
#include "control/AccessSetup.h"
#include "control/AppActions.h"
#include "control/AppModel.h"
#include "services/Credentials.h"
#include "services/OwnKeyMode.h"
#include "support/Localization.h"
#include "support/Settings.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <ManualScheduler.h>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

bool isInteractive(QAccessible::Role role) {
    switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::Slider:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
        return true;
    default:
        return false;
    }
}

// Every visible control below `node` that the user can operate, with its accessible name.
void collectControls(QAccessibleInterface* node, QList<std::pair<QString, QString>>& controls) {
    if (!node || node->state().invisible)
        return;
    if (isInteractive(node->role()) && node->object())
        controls.append({node->object()->objectName() + u" ("_s +
                             QString::fromLatin1(node->object()->metaObject()->className()) + u')',
                         node->text(QAccessible::Name)});
    for (int i = 0; i < node->childCount(); ++i)
        collectControls(node->child(i), controls);
}

class MainWindowKeyboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const QString& key :
             {u"engine"_s, u"lang_mine"_s, u"lang_theirs"_s, u"duplex"_s, u"OrvantaMain2"_s})
            Settings::remove(key);
        Credentials::clear();
        UILang::setCurrent(UILang::en);
        model = std::make_unique<AppModel>(api, ownKey);
        model->setActions(&actions);
        model->setVirtualMicInstalled(true);
        window = std::make_unique<MainWindowController>(*model);
        window->resize(1040, 720);
        window->present();
        QApplication::processEvents();
    }
    void TearDown() override {
        window.reset();
        model.reset();
    }
    void signIn() {
        model->setEmail(u"ana@example.com"_s);
        model->setLoggedIn(true);
        QApplication::processEvents();
    }
    template <typename T> T* find(const QString& name) const {
        T* found = window->view()->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }

    ManualScheduler scheduler;
    RecordingActions actions;
    Api api;
    OwnKeyMode ownKey{api};
    std::unique_ptr<AppModel> model;
    std::unique_ptr<MainWindowController> window;
};

} // namespace

TEST_F(MainWindowKeyboardTest, EveryControlHasAnAccessibleName) {
    for (const bool signedIn : {false, true}) {
        if (signedIn)
            signIn();
        QList<std::pair<QString, QString>> controls;
        collectControls(QAccessible::queryAccessibleInterface(window.get()), controls);
        EXPECT_GT(controls.size(), signedIn ? 15 : 4);
        for (const auto& [control, name] : controls)
            EXPECT_FALSE(name.trimmed().isEmpty()) << control.toStdString();
    }
}

TEST_F(MainWindowKeyboardTest, CardsAnswerSpaceEnterAndReturnAndSayWhetherTheyAreChosen) {
    signIn();
    auto* listen = find<ModeCard>(u"modeCard_listen"_s);
    auto* twoWay = find<ModeCard>(u"modeCard_duplex"_s);
    struct Case {
        const char* name;
        ModeCard* card;
        int key;
        bool twoWay;
    };
    const Case cases[] = {
        {"space on two-way", twoWay, Qt::Key_Space, true},
        {"return on listen", listen, Qt::Key_Return, false},
        {"enter on two-way", twoWay, Qt::Key_Enter, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.card->setFocus();
        QTest::keyClick(c.card, static_cast<Qt::Key>(c.key));
        EXPECT_EQ(model->twoWay(), c.twoWay);
        EXPECT_EQ(twoWay->isChecked(), c.twoWay);
        EXPECT_EQ(listen->isChecked(), !c.twoWay);
    }
    EXPECT_EQ(listen->accessibleName(), L(u"mode_listen"));
    EXPECT_EQ(listen->accessibleDescription(), L(u"mode_listen_sub"));

    auto* fast = find<LaneCard>(u"laneCard_qwen"_s);
    EXPECT_EQ(fast->accessibleName(), L(u"lane_fast"));
    EXPECT_TRUE(fast->accessibleDescription().startsWith(L(u"lane_fast_sub")));
}

TEST_F(MainWindowKeyboardTest, TabReachesTheSettingsBeforeTheStartButton) {
    signIn();
    const QStringList expected = {
        u"laneCard_qwen"_s,   u"laneCard_gemini"_s, u"mine"_s,         u"swapButton"_s,  u"theirs"_s,
        u"modeCard_listen"_s, u"modeCard_duplex"_s, u"sourcePicker"_s, u"startButton"_s, u"copyButton"_s};
    // Names the two language pickers' boxes by their picker.
    const auto nameOf = [this](QWidget* widget) {
        for (const QString& picker : {u"minePicker"_s, u"theirsPicker"_s}) {
            if (widget->parentWidget() && widget->parentWidget()->objectName() == picker)
                return picker.chopped(6);
        }
        return widget->objectName();
    };
    QStringList visited;
    QWidget* widget = find<QWidget>(u"laneCard_qwen"_s);
    for (int step = 0; step < 500 && widget; ++step) {
        if (widget->isVisible() && widget->focusPolicy() & Qt::TabFocus && expected.contains(nameOf(widget)))
            visited.append(nameOf(widget));
        widget = widget->nextInFocusChain();
        if (widget == find<QWidget>(u"laneCard_qwen"_s))
            break;
    }
    visited.removeDuplicates();
    EXPECT_EQ(visited.join(u' ').toStdString(), expected.join(u' ').toStdString());
}

// The keys are told where the controls are: the tooltips name them, and they do what they say.
TEST_F(MainWindowKeyboardTest, TooltipsNameTheShortcuts) {
    signIn();
    auto* start = find<QPushButton>(u"startButton"_s);
    const QString startKeys = QKeySequence(Qt::CTRL | Qt::Key_Return).toString(QKeySequence::NativeText);
    EXPECT_TRUE(start->toolTip().startsWith(start->text())) << start->toolTip().toStdString();
    EXPECT_TRUE(start->toolTip().contains(startKeys)) << start->toolTip().toStdString();
    EXPECT_TRUE(find<QPushButton>(u"quitButton"_s)->toolTip().contains(u"Ctrl+Q"_s));
    QTest::keyClick(window.get(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(actions.calls, QStringList{u"start:false"_s});
}

TEST_F(MainWindowKeyboardTest, QuitCommandAndCloseWithoutATray) {
    QSignalSpy quit(window.get(), &MainWindowController::quitRequested);
    QTest::keyClick(window.get(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(quit.count(), 1);
    find<QPushButton>(u"quitButton"_s)->click();
    EXPECT_EQ(quit.count(), 2);

    // With a tray, closing hides the window; without one it asks to quit and stays until that happens.
    window->setCloseQuits(true);
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(quit.count(), 3);
    window->setCloseQuits(false);
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(quit.count(), 3);
}

// The first panel's focus stays where the user is: the key links come after the form's buttons, the pressed
// Test key button keeps the keyboard while the keys are tested, and signing in hands it to Start.
TEST_F(MainWindowKeyboardTest, TheFirstPanelsFocusStaysWithTheUser) {
    model->access().setWay(AccessSetup::Way::ownKey);
    QApplication::processEvents();
    QStringList chain;
    QWidget* widget = find<QWidget>(u"geminiKeyField"_s);
    for (int step = 0; step < 20 && widget; ++step) {
        if (widget->isVisible() && widget->isEnabled() && widget->focusPolicy() & Qt::TabFocus &&
            !widget->objectName().isEmpty() && !widget->objectName().startsWith(u"qt_"_s))
            chain.append(widget->objectName());
        widget = widget->nextInFocusChain();
    }
    EXPECT_EQ(chain.mid(0, 10).join(u' ').toStdString(),
              "geminiKeyField dashscopeKeyField regionChoice openaiKeyField monthlyLimitField testKeyButton "
              "saveKeyButton geminiKeyLink dashscopeKeyLink openaiKeyLink")
        << "(Forget my key is out of the chain while disabled)";

    auto* test = find<QPushButton>(u"testKeyButton"_s);
    QTest::keyClicks(find<QLineEdit>(u"geminiKeyField"_s), u"AIza-not-a-real-key"_s);
    test->setFocus();
    QTest::keyClick(test, Qt::Key_Space);
    ASSERT_TRUE(model->access().busy());
    EXPECT_TRUE(test->hasFocus()) << QApplication::focusWidget()->objectName().toStdString();
    // Pressing it again while the test runs does nothing.
    QTest::keyClick(test, Qt::Key_Space);
    EXPECT_TRUE(waitUntil([this] { return !model->access().busy(); }));
    EXPECT_TRUE(test->hasFocus());

    find<QPushButton>(u"saveKeyButton"_s)->setFocus();
    signIn();
    EXPECT_TRUE(find<QPushButton>(u"startButton"_s)->hasFocus())
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                        : "nothing");
    Settings::remove(AccessSetup::kWayKey);
}

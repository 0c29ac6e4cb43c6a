/*
 * Drives a real main window over a real model and checks both directions: changes to the model
 * must show in widgets found by object name, and clicks must reach the model or the list of calls
 * kept by RecordingActions. The fixture builds model and window anew for each test, in English and
 * with stored choices removed. Results of layouts and posted events are checked after settle(),
 * those that follow directly from a signal at once. To act as a user choosing from a combo box,
 * tests emit activated themselves, because Qt does not emit it for a change made in code.
 */
#include "MainWindow/MainWindowController.h"

#include "MainWindow/ConversationPanel.h"
#include "MainWindow/FolderNotice.h"
#include "MainWindow/LaneCard.h"
#include "MainWindow/LoginPanel.h"
#include "MainWindow/MainView.h"
#include "MainWindow/ModeCard.h"
#include "MainWindow/Palette.h"
#include "MainWindow/SetupPanel.h"
#include "RecordingActions.h"
#include "control/AppActions.h"
#include "control/AppModel.h"
#include "control/AudioSettings.h"
#include "services/Credentials.h"
#include "services/OwnKeyMode.h"
#include "support/Localization.h"
#include "support/LoginItem.h"
#include "support/Paths.h"
#include "support/Settings.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QWheelEvent>

#include <ManualScheduler.h>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Layout requests cascade (bubble, list, scroll area), each posted for the next round of the loop.
void settle() {
    for (int round = 0; round < 5; ++round)
        QApplication::processEvents();
}

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Removed before the model is built, or values stored by an earlier test could become its
        // starting state.
        for (const QString& key : {u"engine"_s, u"lang_mine"_s, u"lang_theirs"_s, u"duplex"_s, u"overlay"_s,
                                   u"overlay_locked"_s, u"OrvantaMain2"_s, AccessSetup::kWayKey})
            Settings::remove(key);
        Credentials::clear();
        UILang::setCurrent(UILang::en);
        model = std::make_unique<AppModel>(api, ownKey);
        model->setActions(&actions);
        window = std::make_unique<MainWindowController>(*model);
        // Widgets of a window never shown count as invisible, so without this every check of
        // visibility would fail.
        window->present();
    }
    void TearDown() override {
        // The window was built on a reference to the model and has to go before it.
        window.reset();
        model.reset();
    }

    // Looks through all levels below the view, but not through dialogs that belong to the window
    // itself. gtest's ASSERT cannot be used in a function that returns a value, so a missing
    // widget is reported by name and the caller gets null.
    template <typename T> T* find(const QString& name) const {
        T* found = window->view()->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    // True only if all the parents are visible as well, so a widget on a hidden panel does not
    // count as shown.
    bool shown(const QString& name) const { return find<QWidget>(name)->isVisible(); }
    // Sets the signed-in state straight in the model, without a sign-in form or a server. The
    // balance stays unknown until a test sets it.
    void signIn() {
        model->setEmail(u"ana@example.com"_s);
        model->setLoggedIn(true);
    }

    // The order is one of dependence: ownKey is built from api, and SetUp hands both to the model.
    // Model and window are pointers so that settings can be cleared before they exist.
    ManualScheduler scheduler;
    RecordingActions actions;
    Api api;
    OwnKeyMode ownKey{api};
    std::unique_ptr<AppModel> model;
    std::unique_ptr<MainWindowController> window;
};

TEST_F(MainWindowTest, SignedOutShowsOnlyTheTopBarAndTheSignInCard) {
    EXPECT_TRUE(shown(u"topBar"_s));
    EXPECT_TRUE(shown(u"loginCard"_s));
    EXPECT_TRUE(shown(u"uiLangPicker"_s));
    // The lookup itself fails for a missing widget, so these must exist and be hidden, not be
    // created at sign-in.
    for (const QString& hidden : {u"setupPanel"_s, u"accountEmail"_s, u"balancePill"_s, u"logoutButton"_s})
        EXPECT_FALSE(shown(hidden)) << hidden.toStdString();

    signIn();
    EXPECT_FALSE(shown(u"loginCard"_s));
    for (const QString& visible : {u"setupPanel"_s, u"accountEmail"_s, u"balancePill"_s, u"logoutButton"_s})
        EXPECT_TRUE(shown(visible)) << visible.toStdString();
    // A balance not yet known is a dash, which keeps it apart from a balance of 0.
    EXPECT_EQ(find<QLabel>(u"balancePill"_s)->text(), u"VP —"_s);
    model->setVelkPoints(1234);
    EXPECT_EQ(find<QLabel>(u"balancePill"_s)->text(), u"VP 1234"_s);
    find<QPushButton>(u"logoutButton"_s)->click();
    // Comparing the whole list also shows that nothing earlier in the test had called an action.
    EXPECT_EQ(actions.calls, QStringList{u"logout"_s});
}

TEST_F(MainWindowTest, AnUnreachableBackendIsSaidAboveEverythingWithARetry) {
    // Signed out has to come first, since both rounds use the same window and signing in is not
    // undone.
    for (const bool signedIn : {false, true}) {
        SCOPED_TRACE(signedIn);
        if (signedIn)
            signIn();
        EXPECT_FALSE(shown(u"serverBanner"_s));
        model->setServerProblem(L(u"server_unreachable"));
        EXPECT_TRUE(shown(u"serverBanner"_s));
        EXPECT_EQ(find<QLabel>(u"serverProblem"_s)->text(), L(u"server_unreachable"));
        // Without an account to ask, trying again changes nothing and breaks nothing.
        find<QPushButton>(u"retryServerButton"_s)->click();
        EXPECT_TRUE(shown(u"serverBanner"_s));
        // An empty text means no problem and takes the banner away, which the next round expects
        // at its start.
        model->setServerProblem(QString());
        EXPECT_FALSE(shown(u"serverBanner"_s));
    }
}

TEST_F(MainWindowTest, SignInMessagesAndButtons) {
    // The way is chosen explicitly, so the test does not depend on which one a fresh model starts
    // with.
    model->access().setWay(AccessSetup::Way::server);
    model->signInForm().setLoginEmail(u"not an address"_s);
    find<QPushButton>(u"sendCodeButton"_s)->click();
    auto* message = find<QLabel>(u"loginMessage"_s);
    EXPECT_TRUE(message->isVisible());
    EXPECT_EQ(message->text(), L(u"err_email_invalid"));
    EXPECT_TRUE(message->styleSheet().contains(Palette::css(Palette::Role::error)));
    // After a refusal the button must be back to its usual text and enabled, so that the address
    // can be corrected and sent again.
    EXPECT_EQ(find<QPushButton>(u"sendCodeButton"_s)->text(), L(u"send_code"));
    EXPECT_TRUE(find<QPushButton>(u"sendCodeButton"_s)->isEnabled());
}

TEST_F(MainWindowTest, StartFollowsTheLaneThatSupportsTheLanguages) {
    signIn();
    model->setMine(u"zh"_s);
    model->setTheirs(u"ja"_s);
    VoiceConfig config;
    config.unitSeconds = 3;
    // Both lanes have Chinese and Japanese, but only gemini has Korean; the whole test turns on
    // that difference.
    config.lanes.insert(u"qwen"_s, LaneInfo{10, 20, true, {u"zh"_s, u"ja"_s}});
    config.lanes.insert(u"gemini"_s, LaneInfo{20, 20, false, {u"zh"_s, u"ja"_s, u"ko"_s}});
    model->setConfig(config);
    model->setEngine(u"qwen"_s);
    // Choosing Korean through the picker moves to the lane that has it; back on the fast lane, start is off.
    QComboBox* theirs = find<QWidget>(u"theirsPicker"_s)->findChild<QComboBox*>();
    // The entry is looked up by language code, so the test does not depend on names or their
    // order.
    theirs->setCurrentIndex(theirs->findData(u"ko"_s));
    Q_EMIT theirs->activated(theirs->currentIndex());
    EXPECT_EQ(model->theirs(), u"ko"_s);
    EXPECT_EQ(model->engine(), u"gemini"_s);
    // Choosing a language moves the lane, but setting the lane directly is not corrected, so an
    // unsupported pair can stand. Start being disabled is what guards that state.
    model->setEngine(u"qwen"_s);

    auto* start = find<QPushButton>(u"startButton"_s);
    auto* fast = find<LaneCard>(u"laneCard_qwen"_s);
    EXPECT_FALSE(start->isEnabled());
    // The note has no name to look for, so it is found by its text; the pointer is used again
    // after the lane changes.
    QLabel* note = nullptr;
    for (QLabel* label : fast->findChildren<QLabel*>()) {
        if (label->text() == L(u"lane_unsupported", languageName(u"ko")))
            note = label;
    }
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());

    // Clicking the unsupported card changes nothing; the supporting one enables start.
    fast->click();
    EXPECT_EQ(model->engine(), u"qwen"_s);
    find<LaneCard>(u"laneCard_gemini"_s)->click();
    EXPECT_EQ(model->engine(), u"gemini"_s);
    EXPECT_TRUE(start->isEnabled());
    // The fast lane still lacks Korean, so its note may stay; what must not happen is a visible
    // note on a card that claims support.
    EXPECT_FALSE(note->isVisible() && fast->property("supported").toBool());

    // Calls recorded while the lanes were being chosen would spoil the comparison of the whole
    // list below.
    actions.calls.clear();
    start->click();
    EXPECT_EQ(actions.calls, QStringList{u"start:false"_s});
    // The click on start was only recorded, so the running mode is set by hand. The same button
    // then stops.
    model->setMode(Mode::listenOnly);
    EXPECT_EQ(start->text(), L(u"stop"));
    start->click();
    EXPECT_EQ(actions.calls.last(), u"stop"_s);
}

// Own key with a DashScope key only: the Gemini line is not offered (no price from the fallback catalogue),
// says which key opens it and cannot be chosen; the DashScope line names its model.
TEST_F(MainWindowTest, OwnKeyOffersOnlyTheLinesItsKeysOpen) {
    signIn();
    // A backend without the OpenAI line lists no card for it.
    auto* openai = find<LaneCard>(u"laneCard_openai"_s);
    // The card is looked up once and only hidden or shown afterwards, so the pointer stays good
    // while the configuration changes.
    model->setConfig(VoiceConfig::fallback());
    EXPECT_FALSE(openai->isVisible());
    VoiceConfig config = VoiceConfig::fallback();
    config.lanes[u"qwen"_s].model = u"qwen3-livetranslate-flash-realtime"_s;
    // The line that the key does not open is chosen first, so that the model has to move away from
    // it by itself.
    model->setEngine(u"gemini"_s);
    ownKey.start({.dashscope = u"dashscope-test-key"_s});
    model->setConfig(config);
    EXPECT_EQ(model->engine(), u"qwen"_s);

    // Hidden and empty labels are left out: a price still held by an invisible label is not one
    // the user sees.
    const auto texts = [](LaneCard* card) {
        QStringList shown;
        for (QLabel* label : card->findChildren<QLabel*>()) {
            if (label->isVisible() && !label->text().isEmpty())
                shown.append(label->text());
        }
        return shown;
    };
    auto* expressive = find<LaneCard>(u"laneCard_gemini"_s);
    EXPECT_TRUE(texts(expressive).contains(L(u"lane_needs_key", u"Gemini"_s)))
        << texts(expressive).join(u'|').toStdString();
    for (const QString& text : texts(expressive))
        EXPECT_FALSE(text.contains(u"VP"_s)) << text.toStdString();
    // Own key lists it, with the key that opens it.
    EXPECT_TRUE(openai->isVisible());
    EXPECT_TRUE(texts(openai).contains(L(u"lane_needs_key", u"OpenAI"_s)))
        << texts(openai).join(u'|').toStdString();
    expressive->click();
    EXPECT_EQ(model->engine(), u"qwen"_s);
    EXPECT_TRUE(texts(find<LaneCard>(u"laneCard_qwen"_s)).contains(u"qwen3-livetranslate-flash-realtime"_s));
    // The model's name is a quiet, explained detail, not a price in bold.
    for (QLabel* label : find<LaneCard>(u"laneCard_qwen"_s)->findChildren<QLabel*>()) {
        // The loop alone would pass if no label had this text; the check just before it has
        // already established that one does.
        if (label->text() != u"qwen3-livetranslate-flash-realtime"_s)
            continue;
        EXPECT_LT(label->font().weight(), QFont::DemiBold);
        EXPECT_EQ(label->toolTip(), L(u"lane_model_explained"));
    }
}

TEST_F(MainWindowTest, TwoWayNeedsTheVirtualDevice) {
    signIn();
    auto* twoWay = find<ModeCard>(u"modeCard_duplex"_s);
    struct Case {
        bool installed;
        bool enabled;
        const char16_t* subtitleKey;
    };
    // The order matters: the last case leaves the device installed, which the click after the loop
    // needs.
    for (const Case c : {Case{false, false, u"driver_missing"}, Case{true, true, u"mode_duplex_sub"}}) {
        model->setVirtualMicInstalled(c.installed);
        EXPECT_EQ(twoWay->isEnabled(), c.enabled);
        EXPECT_EQ(twoWay->subtitle(), L(c.subtitleKey));
        // subtitle() only tells what the card holds; finding a label with the same text shows that
        // it is drawn, and gives its style.
        QLabel* subtitle = nullptr;
        for (QLabel* label : twoWay->findChildren<QLabel*>()) {
            if (label->text() == L(c.subtitleKey))
                subtitle = label;
        }
        ASSERT_NE(subtitle, nullptr);
        // Two-way is optional: not installed yet is a hint, never shown as an error.
        EXPECT_FALSE(subtitle->styleSheet().contains(Palette::css(Palette::Role::error)));
    }
    twoWay->click();
    EXPECT_TRUE(model->twoWay());
    EXPECT_TRUE(twoWay->isSelected());
    EXPECT_EQ(find<QPushButton>(u"startButton"_s)->text(), L(u"start_duplex"));
    // Two-way must not outlast the device. Whether the choice is dropped at once or by the click
    // is left open: only the outcome after both is checked.
    model->setVirtualMicInstalled(false);
    twoWay->click();
    EXPECT_FALSE(model->twoWay());
}

TEST_F(MainWindowTest, HidingSubtitlesRemovesTheLockCheckbox) {
    signIn();
    auto* overlay = find<QCheckBox>(u"overlayCheck"_s);
    // SetUp removed the stored choice, so subtitles start switched on and the first click turns
    // them off.
    EXPECT_TRUE(shown(u"overlayLockedCheck"_s));
    overlay->click();
    EXPECT_FALSE(model->overlay());
    EXPECT_FALSE(shown(u"overlayLockedCheck"_s));
    overlay->click();
    EXPECT_TRUE(shown(u"overlayLockedCheck"_s));
}

TEST_F(MainWindowTest, SourcePickerListsTheSources) {
    signIn();
    model->setSources({{u"pid:10"_s, u"Meeting"_s, true}, {u"pid:20"_s, u"Browser"_s, false}});
    auto* picker = find<QComboBox>(u"sourcePicker"_s);
    // Two sources make three entries, as the whole system comes first and source i sits in row i +
    // 1. ASSERT, because the lines below read rows 1 and 2.
    ASSERT_EQ(picker->count(), 3);
    EXPECT_EQ(picker->itemText(0), L(u"source_system"));
    // The mark comes from the source's flag: Meeting has true and gets it, Browser has false and
    // stays plain.
    EXPECT_EQ(picker->itemText(1), u"▶︎ Meeting"_s);
    EXPECT_EQ(picker->itemText(2), u"Browser"_s);
    // Only the signal is sent; the index is not set. That the picker stands on row 2 afterwards
    // shows that it was redrawn from the model's choice.
    Q_EMIT picker->activated(2);
    EXPECT_EQ(model->captureTarget(), u"pid:20"_s);
    EXPECT_EQ(picker->currentIndex(), 2);
}

// Scrolling the settings column with the wheel over a picker scrolls it on and changes no choice: over the
// program listened to it switched the translation to another program while running.
TEST_F(MainWindowTest, TheWheelOverAnUnfocusedPickerIsLeftToTheColumnAndChangesNothing) {
    signIn();
    model->setSources({{u"pid:10"_s, u"Meeting"_s, true}, {u"pid:20"_s, u"Recorder"_s, false}});
    model->setCaptureTarget(u"pid:10"_s);
    // Gives the focus to something else, so that none of the pickers has it when the wheel turns.
    find<QPushButton>(u"startButton"_s)->setFocus();
    QList<QComboBox*> pickers{find<QComboBox>(u"sourcePicker"_s), find<QComboBox>(u"outputPicker"_s),
                              find<QComboBox>(u"microphonePicker"_s)};
    for (const QString& language : {u"minePicker"_s, u"theirsPicker"_s})
        pickers.append(find<QWidget>(language)->findChild<QComboBox*>());
    const QString mine = model->mine();
    const QString theirs = model->theirs();
    for (QComboBox* picker : pickers) {
        const int index = picker->currentIndex();
        const QPointF at = QPointF(picker->rect().center());
        // Qt counts the wheel in eighths of a degree: -120 is 15 degrees, one ordinary notch
        // downwards. A plain combo box would take it as a step to the next entry.
        QWheelEvent wheel(at, picker->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        // Sent directly to the picker, so the test can read from the event whether it was
        // accepted.
        QApplication::sendEvent(picker, &wheel);
        // Ignored, a wheel event from the window system goes on to the parents: the scroll area.
        EXPECT_FALSE(wheel.isAccepted()) << picker->objectName().toStdString();
        EXPECT_EQ(picker->currentIndex(), index) << picker->objectName().toStdString();
        // A combo box normally accepts focus from the wheel; if it did here, the next notch would
        // find it focused and could change the choice.
        EXPECT_FALSE(picker->hasFocus()) << picker->objectName().toStdString();
    }
    EXPECT_EQ(model->captureTarget(), u"pid:10"_s);
    EXPECT_EQ(model->mine(), mine);
    EXPECT_EQ(model->theirs(), theirs);
}

TEST_F(MainWindowTest, LanguageSwitchRedrawsEverythingAtOnce) {
    signIn();
    auto* picker = find<QComboBox>(u"uiLangPicker"_s);
    picker->setCurrentIndex(picker->findData(u"ja"_s));
    Q_EMIT picker->activated(picker->currentIndex());
    QApplication::processEvents();
    EXPECT_EQ(model->uiLang(), UILang::ja);
    // The language is named in the call instead of using L(), so the expected text is Japanese
    // even if the switch had failed.
    EXPECT_EQ(find<QPushButton>(u"startButton"_s)->text(), Localization::text(u"start_listen", UILang::ja));
    EXPECT_EQ(find<QPushButton>(u"copyButton"_s)->text(), Localization::text(u"copy_all", UILang::ja));
    // The picker is looked up again and must still stand on the language just chosen, after its
    // own texts were redrawn.
    EXPECT_EQ(find<QComboBox>(u"uiLangPicker"_s)->currentData().toString(), u"ja"_s);
}

TEST_F(MainWindowTest, ConversationFollowsTheNewestTurnAndCopies) {
    signIn();
    // A fixed size makes sure that the turns added next are more than the list can show.
    window->resize(1040, 720);
    for (int i = 0; i < 30; ++i)
        model->conversation().finish(i % 2 == 0, u"said "_s + QString::number(i),
                                     u"translated "_s + QString::number(i));
    model->conversation().live(true, u"en curso"_s, u"in progress"_s);
    settle();
    ConversationPanel* panel = window->view()->conversationPanel();
    // Thirty finished turns and the live one.
    EXPECT_EQ(panel->list()->model()->rowCount(), 31);
    QScrollBar* bar = panel->list()->verticalScrollBar();
    // Without something to scroll, the next check would hold at 0 = 0 and prove nothing.
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());

    // The list is scrolled to the top first, so the longer live text has to bring it back down;
    // otherwise it would simply have stayed there.
    bar->setValue(0);
    model->conversation().live(true, u"en curso"_s, u"in progress, longer"_s);
    settle();
    EXPECT_EQ(bar->value(), bar->maximum());

    find<QPushButton>(u"copyButton"_s)->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), model->conversation().text());

    find<QPushButton>(u"clearButton"_s)->click();
    EXPECT_EQ(panel->list()->model()->rowCount(), 0);
    EXPECT_EQ(actions.calls.last(), u"clear"_s);
}

} // namespace

// Needs no window and so no fixture: the size is worked out from the free screen area alone.
TEST(MainWindowFirstSize, FitsTheScreenWithRoomForTheTitleBar) {
    // The rows show the rule: 40 less than the screen offers each way, at most 1040x720, and a
    // height of at least 640. So 744 gives 704 and 680 gives 640, while 600 would give 560 and is
    // raised to 640; a width of 1024 gives 984.
    const struct {
        QSize available;
        QSize expected;
    } cases[] = {
        {{1600, 1000}, {1040, 720}},
        {{1366, 744}, {1040, 704}},
        {{1280, 680}, {1040, 640}},
        {{1024, 600}, {984, 640}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MainWindowController::firstSize(c.available), c.expected) << c.available.height();
}

// Qt's own texts (a key field's context menu) follow the interface language, and go back to English.
TEST_F(MainWindowTest, QtsOwnTextsFollowTheInterfaceLanguage) {
    // Asks with the context and source text that Qt's own line edit uses. The lookup happens at
    // each call, so it sees the translation installed at that moment, and without one it returns
    // the English source text.
    const auto copy = [] { return QCoreApplication::translate("QLineEdit", "&Copy"); };
    EXPECT_EQ(copy(), u"&Copy"_s);
    model->setUiLang(UILang::ja);
    EXPECT_NE(copy(), u"&Copy"_s);
    // Only the word is looked for, since the shortcut mark may stand elsewhere in a translation.
    EXPECT_TRUE(copy().contains(u"コピー"_s)) << copy().toStdString();
    model->setUiLang(UILang::en);
    EXPECT_EQ(copy(), u"&Copy"_s);
}

// The settings column's General section: the own-key limit while own-key mode runs, taken when the user
// leaves the field; "Open at login" asks the controller and shows what the autostart entry says.
TEST_F(MainWindowTest, TheGeneralSectionChangesTheLimitAndOpenAtLogin) {
    signIn();
    auto* limit = find<QSpinBox>(u"generalLimitField"_s);
    // The loop must end with own-key mode running, because the limit and the usage text further
    // down need it.
    for (const bool active : {false, true}) {
        if (active)
            ownKey.start({.gemini = u"gemini-test-key"_s});
        else
            ownKey.stop();
        settle();
        EXPECT_EQ(limit->isVisible(), active);
    }
    // 61 seconds are 1:01, so a limit of one minute is already passed by a second; the user must
    // still be able to raise it.
    model->access().setUsage(
        Api::Profile::Usage{.secondsToday = 61, .secondsThisMonth = 61, .monthlyLimitMinutes = 1});
    settle();
    EXPECT_EQ(limit->value(), 1);
    limit->setFocus();
    // With the old number selected, typing replaces it; otherwise the new digits would be added to
    // the 1.
    limit->selectAll();
    QTest::keyClicks(limit, u"30"_s);
    // Return ends the editing, which is when the limit is taken over.
    QTest::keyClick(limit, Qt::Key_Return);
    settle();
    EXPECT_EQ(model->access().monthlyLimitMinutes(), 30);
    EXPECT_EQ(find<QLabel>(u"balancePill"_s)->text(), u"Today 1:01 · month 1:01/30 min"_s);

    auto* openAtLogin = find<QCheckBox>(u"openAtLoginCheck"_s);
    // A condition for the rest: an autostart entry left from elsewhere would turn the meaning of
    // the click around.
    ASSERT_FALSE(LoginItem::isEnabled());
    openAtLogin->click();
    EXPECT_EQ(actions.calls.count(u"login-item"_s), 1);
    // The recorder writes no entry, so the box keeps saying what the disk says.
    EXPECT_FALSE(openAtLogin->isChecked());
    QString error;
    ASSERT_TRUE(LoginItem::setEnabled(true, &error)) << error.toStdString();
    // The entry was changed behind the model's back. The text of the hint does not matter: any
    // change of the model makes the window redraw and read the entry again.
    model->setCaptureHint(u"refresh"_s);
    EXPECT_TRUE(openAtLogin->isChecked());
    // The entry was really written, so it has to be removed for the condition above to hold next
    // time.
    ASSERT_TRUE(LoginItem::setEnabled(false, &error));
}

// Help and about: the version, the log's folder, a button that opens it.
TEST_F(MainWindowTest, HelpAndAboutSaysTheVersionAndTheLogFolder) {
    signIn();
    // The version belongs to the whole application. It is set before the dialog opens, which shows
    // it, and is emptied again at the end.
    QCoreApplication::setApplicationVersion(u"1.2.3"_s);
    find<QPushButton>(u"helpAboutButton"_s)->click();
    settle();
    // Searched from the window, because find() looks only below the view.
    auto* about = window->findChild<QDialog*>(u"aboutDialog"_s);
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isVisible());
    EXPECT_EQ(about->findChild<QLabel*>(u"aboutVersion"_s)->text(), L(u"about_version", u"1.2.3"_s));
    EXPECT_EQ(about->findChild<QLabel*>(u"aboutLogFolder"_s)->text(), Paths::logFolder());
    // The button is only looked for; clicking it would open the folder on the machine running the
    // test.
    EXPECT_NE(about->findChild<QPushButton*>(u"aboutOpenLogButton"_s), nullptr);
    about->reject();
    QCoreApplication::setApplicationVersion(QString());
}

// With a tray, closing hides the window and says so the first time only.
TEST_F(MainWindowTest, ClosingToTheTraySaysSoOnce) {
    // That the user has been told is remembered in the settings, so the test must start without
    // the entry.
    Settings::remove(u"orvanta.window.closedToTrayTold"_s);
    // Counts notices on show, because a box that was closed may still be a child of the window.
    const auto notices = [this] {
        int shown = 0;
        for (const QMessageBox* box : window->findChildren<QMessageBox*>(u"closedToTrayNotice"_s))
            shown += box->isVisible() ? 1 : 0;
        return shown;
    };
    // Nobody dismisses the notice between the rounds, so after the second close the first one is
    // still up. A second notice would make the count 2.
    for (const int expected : {1, 1}) {
        window->present();
        window->close();
        settle();
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(notices(), expected);
    }
    for (QMessageBox* box : window->findChildren<QMessageBox*>(u"closedToTrayNotice"_s))
        box->close();
    settle();
    // With the old notice gone, a third close must bring up none at all; this is the step that
    // shows it is said once.
    window->present();
    window->close();
    settle();
    EXPECT_EQ(notices(), 0);
    Settings::remove(u"orvanta.window.closedToTrayTold"_s);
}

// A folder no file manager opened is said with its path, which the box copies as it closes.
TEST_F(MainWindowTest, AFolderNoFileManagerOpenedIsGivenAsAPath) {
    FolderNotice::show(window.get(), u"/home/ana/Documents/Orvanta"_s);
    settle();
    // A QPointer turns null when its object is deleted, which the last check relies on; a plain
    // pointer would be left dangling.
    const QPointer<QMessageBox> box = window->findChild<QMessageBox*>(u"folderNotice"_s);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->text(), L(u"folder_not_opened"));
    EXPECT_EQ(box->informativeText(), u"/home/ana/Documents/Orvanta"_s);
    box->findChild<QPushButton*>(u"copyPathButton"_s)->click();
    settle();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"/home/ana/Documents/Orvanta"_s);
    // A deferred deletion is only a posted event, and processEvents may leave it waiting when no
    // event loop runs around it. Sending it here makes the deletion happen before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(box.isNull());
}

// The virtual microphone kept at every login is said with its file, and removed from the window, not while
// translating.
TEST_F(MainWindowTest, TheVirtualMicrophoneKeptAtLoginIsSaidAndCanBeRemoved) {
    signIn();
    // The window only asks for the removal with a signal, so the test counts the requests.
    int asked = 0;
    QObject::connect(&model->audio(), &AudioSettings::virtualMicrophoneRemovalRequested,
                     [&asked] { ++asked; });
    EXPECT_FALSE(shown(u"virtualMicKept"_s));
    const QString file = u"/home/ana/.config/pulse/orvanta-virtual-audio.pa"_s;
    model->audio().setVirtualMicrophoneKeptIn(file);
    EXPECT_TRUE(shown(u"virtualMicKept"_s));
    EXPECT_EQ(find<QLabel>(u"virtualMicKept"_s)->text(), L(u"virtual_mic_kept", file));
    auto* remove = find<QPushButton>(u"removeVirtualMicButton"_s);
    // The mode alone governs the button here: it goes off while translating and comes back
    // afterwards, with the file unchanged.
    model->setMode(Mode::twoWay);
    EXPECT_FALSE(remove->isEnabled());
    model->setMode(Mode::off);
    // A click on a disabled button does nothing, so going on without this would only give a
    // misleading count.
    ASSERT_TRUE(remove->isEnabled());
    remove->click();
    EXPECT_EQ(asked, 1);
    // The notice goes when the model is told that no file is left, which an empty path means.
    model->audio().setVirtualMicrophoneKeptIn(QString());
    EXPECT_FALSE(shown(u"virtualMicKept"_s));
}

/*
 * Runs the conversation list inside a full main window. The tests feed turns to
 * model->conversation(), finish() for completed ones and live() for the one still being spoken,
 * let Qt catch up with settle(), and then read back rows, geometry, clipboard, accessible names or
 * painted pixels. In both calls the first argument tells whether the turn is inbound, followed by
 * the words heard and their translation. Clicks and keys go through QTest, so the list's own
 * selection and shortcuts are what is tested.
 */
#include "MainWindow/ConversationPanel.h"

#include "MainWindow/Bubble.h"
#include "MainWindow/MainView.h"
#include "MainWindow/MainWindowController.h"
#include "MainWindow/Palette.h"
#include "RecordingActions.h"
#include "control/AppModel.h"
#include "control/Conversation.h"
#include "services/Credentials.h"
#include "services/OwnKeyMode.h"
#include "support/Localization.h"
#include "support/Settings.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QImage>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QTextBrowser>

#include <ManualScheduler.h>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

void settle() {
    // Handling one event can post others, such as a new layout after a resize, so a single round
    // may leave work undone.
    for (int round = 0; round < 5; ++round)
        QApplication::processEvents();
}

QPalette darkPalette() {
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(0x1E, 0x1E, 0x26));
    palette.setColor(QPalette::WindowText, QColor(0xF2, 0xF2, 0xF7));
    palette.setColor(QPalette::Base, QColor(0x26, 0x26, 0x30));
    palette.setColor(QPalette::Text, QColor(0xF2, 0xF2, 0xF7));
    palette.setColor(QPalette::Button, QColor(0x2C, 0x2C, 0x38));
    palette.setColor(QPalette::ButtonText, QColor(0xF2, 0xF2, 0xF7));
    return palette;
}

// Members are built from top to bottom, so api must stay above ownKey. The model and the window
// are pointers because SetUp has to reset settings, credentials and language before they are
// created.
class ConversationPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        Settings::remove(u"OrvantaMain2"_s);
        Credentials::clear();
        UILang::setCurrent(UILang::en);
        model = std::make_unique<AppModel>(api, ownKey);
        model->setActions(&actions);
        model->setEmail(u"ana@example.com"_s);
        model->setLoggedIn(true);
        window = std::make_unique<MainWindowController>(*model);
        window->resize(1040, 720);
        window->present();
        settle();
    }
    void TearDown() override {
        // The window refers to the model, so it goes first. Language and palette belong to the
        // whole application and are set back for the next test.
        window.reset();
        model.reset();
        UILang::setCurrent(UILang::en);
        QApplication::setPalette(QApplication::style()->standardPalette());
    }
    ConversationPanel* panel() const { return window->view()->conversationPanel(); }
    QListView* list() const { return panel()->list(); }
    int rows() const { return list()->model()->rowCount(); }
    // visualRect answers in viewport coordinates, which is why clickRow sends its clicks to the
    // viewport and not to the list itself.
    QRect rowRect(int row) const { return list()->visualRect(list()->model()->index(row, 0)); }
    void clickRow(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, modifiers, rowRect(row).center());
    }
    void copy() { QTest::keyClick(list(), Qt::Key_C, Qt::ControlModifier); }

    ManualScheduler scheduler;
    RecordingActions actions;
    Api api;
    OwnKeyMode ownKey{api};
    std::unique_ptr<AppModel> model;
    std::unique_ptr<MainWindowController> window;
};

} // namespace

TEST_F(ConversationPanelTest, ManyTurnsKeepTheCapAndTheNewestInView) {
    // Fifty turns above the cap: the oldest fifty drop out, so row 0 becomes number 50. The live
    // turn does not count towards the cap and adds one row after the finished ones.
    const int total = static_cast<int>(Conversation::kMaxTurns) + 50;
    for (int i = 0; i < total; ++i)
        model->conversation().finish(i % 2 == 0, u"said "_s + QString::number(i),
                                     u"translated "_s + QString::number(i));
    model->conversation().live(false, u"hablo"_s, u"I speak"_s);
    settle();
    ASSERT_EQ(rows(), Conversation::kMaxTurns + 1);
    const Conversation* conversation = panel()->conversation();
    EXPECT_EQ(conversation->turn(0)->target, u"translated 50"_s);
    EXPECT_EQ(conversation->turn(static_cast<int>(Conversation::kMaxTurns) - 1)->target,
              u"translated "_s + QString::number(total - 1));
    EXPECT_TRUE(conversation->isLive(rows() - 1));

    // The newest turn is in view, and stays there while the live turn grows by lines.
    QScrollBar* bar = list()->verticalScrollBar();
    EXPECT_EQ(bar->value(), bar->maximum());
    const QRect viewport = list()->viewport()->rect();
    const int shortHeight = rowRect(rows() - 1).height();
    EXPECT_TRUE(viewport.contains(rowRect(rows() - 1)));
    // Scrolled to the top on purpose: the bar can then be at its maximum again only because the
    // update moved it there.
    bar->setValue(0);
    model->conversation().live(false, u"hablo"_s, QStringList(40, u"I speak at length"_s).join(u' '));
    settle();
    EXPECT_GT(rowRect(rows() - 1).height(), shortHeight);
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_TRUE(viewport.contains(rowRect(rows() - 1)));

    // A finished live turn takes its place among the finished ones; the cap still holds.
    model->conversation().finish(false, u"hablo"_s, u"I spoke"_s);
    settle();
    // The live row is gone and its turn is now a finished one, the one too many, so number 50
    // drops out and 51 comes first.
    EXPECT_EQ(rows(), Conversation::kMaxTurns);
    EXPECT_EQ(conversation->turn(rows() - 1)->target, u"I spoke"_s);
    EXPECT_EQ(conversation->turn(0)->target, u"translated 51"_s);
    EXPECT_TRUE(viewport.contains(rowRect(rows() - 1)));
}

TEST_F(ConversationPanelTest, ChosenTurnsAndAllTurnsGoToTheClipboard) {
    for (int i = 0; i < 6; ++i)
        model->conversation().finish(i % 2 == 0, u"dicho "_s + QString::number(i),
                                     u"said "_s + QString::number(i));
    settle();
    const QList<Turn>& turns = model->conversation().turns();
    const auto blocks = [&](std::initializer_list<int> chosen) {
        QStringList texts;
        for (const int i : chosen)
            texts.append(turns[i].text());
        return texts.join(u"\n\n"_s);
    };

    list()->setFocus();
    clickRow(1);
    clickRow(3, Qt::ShiftModifier);
    copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), blocks({1, 2, 3}));
    clickRow(5, Qt::ControlModifier);
    copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), blocks({1, 2, 3, 5}));

    // From the keyboard alone: move, extend, all.
    QTest::keyClick(list(), Qt::Key_Home);
    // Home stands on row 0, Down moves to 1, and Down with Shift extends to 2, hence turns 1 and
    // 2.
    QTest::keyClick(list(), Qt::Key_Down);
    QTest::keyClick(list(), Qt::Key_Down, Qt::ShiftModifier);
    copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), blocks({1, 2}));
    QTest::keyClick(list(), Qt::Key_A, Qt::ControlModifier);
    copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), model->conversation().text());

    // A part of one turn's text: the turn opens (double-click, or F2) in a read-only box to select from.
    clickRow(4);
    QTest::mouseDClick(list()->viewport(), Qt::LeftButton, Qt::NoModifier, rowRect(4).center());
    auto* box = list()->findChild<QTextBrowser*>(u"turnText"_s);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(box->isReadOnly());
    EXPECT_EQ(box->toPlainText(), u"said 4\ndicho 4"_s);
    QTextCursor cursor = box->textCursor();
    // Position 5 is just before the first 4, the line break is character 6, and position 12
    // follows the last letter of "dicho". The copy must hold an ordinary line break, although
    // QTextCursor::selectedText would give a paragraph separator there.
    cursor.setPosition(5);
    cursor.setPosition(12, QTextCursor::KeepAnchor);
    box->setTextCursor(cursor);
    QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"4\ndicho"_s);
    // A QPointer turns null when its object is destroyed, so it can show that the box was really
    // deleted and not just hidden.
    const QPointer<QTextBrowser> closing = box;
    QTest::keyClick(box, Qt::Key_Escape);
    // Deletion by deleteLater waits for an event loop; none runs between these lines, so the
    // posted deletion is delivered by hand.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closing.isNull());
    EXPECT_EQ(model->conversation().turns()[4].target, u"said 4"_s);

    // Emptied so that the text checked next can come only from the button.
    QGuiApplication::clipboard()->clear();
    // From here on this local name hides the fixture's copy().
    auto* copy = window->view()->findChild<QPushButton*>(u"copyButton"_s);
    copy->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), model->conversation().text());
    EXPECT_EQ(model->conversation().text(), blocks({0, 1, 2, 3, 4, 5}));
    // The button says the copy was made, then takes its title back.
    EXPECT_TRUE(copy->text().startsWith(L(u"copied")));
    // The second click must start the time anew. After it the title still reads as copied at 1000
    // ms and is back by 1600 ms, so it lasts somewhere between; a timer left from the first click
    // would have fired before 2000 ms in all and changed the title too early.
    scheduler.advance(std::chrono::milliseconds(1000));
    copy->click();
    scheduler.advance(std::chrono::milliseconds(1000));
    EXPECT_TRUE(copy->text().startsWith(L(u"copied")));
    scheduler.advance(std::chrono::milliseconds(600));
    EXPECT_EQ(copy->text(), L(u"copy_all"));
}

TEST_F(ConversationPanelTest, EveryTurnHasAnAccessibleName) {
    model->conversation().finish(true, u"hola"_s, u"hello"_s);
    model->conversation().finish(false, u"adiós"_s, QString());
    // The engine named the speaker and the language it heard.
    model->conversation().finish(true, u"hallo"_s, u"hi"_s, u"2"_s, u"de-DE"_s);
    model->conversation().live(true, u"un momento"_s, u"one moment"_s);
    settle();
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(list());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->role(), QAccessible::List);
    EXPECT_FALSE(view->text(QAccessible::Name).isEmpty());
    ASSERT_EQ(view->childCount(), 4);
    // The name has who spoke, then speaker and language where known, then the clock time, joined
    // by dots; below come the translation and the words heard. An empty translation, as in the
    // second turn, leaves no blank line. Clock times are read from the turns because they depend
    // on when the test runs.
    const QStringList expected = {
        L(u"them") + u" · "_s + model->conversation().turns()[0].clockText() + u"\nhello\nhola"_s,
        L(u"me") + u" · "_s + model->conversation().turns()[1].clockText() + u"\nadiós"_s,
        L(u"them") + u" · "_s + L(u"speaker_label", u"2"_s) + u" · de-DE · "_s +
            model->conversation().turns()[2].clockText() + u"\nhi\nhallo"_s,
        L(u"them") + u" · "_s + model->conversation().liveInbound()->clockText() +
            u"\none moment\nun momento"_s};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(view->child(i)->text(QAccessible::Name), expected[i]) << i;
}

// The bubbles are tall enough for their texts: the strip above each bubble's bottom border is only the
// bubble's colour, in both schemes and with long texts in wide scripts and stacked marks. With
// ORVANTA_SCREENSHOT_DIR set, the window is saved there for a look.
TEST_F(ConversationPanelTest, BubblesHoldTheirTextsInBothSchemesAndWideScripts) {
    // Kept by name and not by pointer, because setStyle deletes the style it replaces.
    const QString style = QApplication::style()->name();
    QApplication::setStyle(QStyleFactory::create(u"Fusion"_s));
    struct Case {
        const char* name;
        bool dark;
        UILang lang;
    };
    const Case cases[] = {
        {"light-en", false, UILang::en}, {"dark-ja", true, UILang::ja}, {"light-vi", false, UILang::vi}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QApplication::setPalette(c.dark ? darkPalette() : QApplication::style()->standardPalette());
        model->setUiLang(c.lang);
        model->clearConversation();
        model->conversation().finish(
            true, u"本日はお時間をいただきありがとうございます。まず第3四半期のデータを見てみましょう。"_s,
            u"谢谢您今天抽出时间。我们先看一下第三季度的数据吧，销售额同比增长了百分之十二，不过物流成本上升了。"_s);
        model->conversation().finish(false, u"Chúng ta hãy xem xét ngân sách trước thứ Sáu được không?"_s,
                                     u"予算を金曜日までに見直しましょう。"_s);
        model->conversation().finish(
            true, u"Ừ, được. Tiến độ dự án đúng theo kế hoạch."_s,
            u"https://example.com/a/very/long/link/without/any/spaces/that/must/wrap/somewhere/"
            u"inside/the/bubble/anyway"_s);
        model->conversation().finish(false, u"ご質問はありますか。"_s, u"有问题吗？"_s);
        window->resize(1040, 720);
        settle();
        ASSERT_EQ(rows(), 4);
        EXPECT_EQ(Palette::isDark(), c.dark);

        const QImage shot = window->grab().toImage();
        const QString folder = qEnvironmentVariable("ORVANTA_SCREENSHOT_DIR");
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            shot.save(folder + u"/conversation-"_s + QString::fromLatin1(c.name) + u".png"_s);
        }
        // Row rectangles count from the viewport and the picture from the window, so this offset
        // turns one into the other.
        const QPoint origin = list()->viewport()->mapTo(window.get(), QPoint());
        for (int row = 0; row < rows(); ++row) {
            SCOPED_TRACE(row);
            const Turn& turn = model->conversation().turns()[row];
            const QRect bubble = Bubble(turn, false).rect(rowRect(row), row == 0).translated(origin);
            ASSERT_TRUE(QRect(QPoint(), shot.size()).contains(bubble));
            const QRgb fill =
                Palette::color(turn.inbound ? Palette::Role::theirs : Palette::Role::mine).rgb();
            int inked = 0;
            // The margins of 2 and 16 pixels keep the scan off the border. With bottom at 100, y
            // runs up to 97, and rows 93 to 97 are the strip that must be plain.
            for (int y = bubble.top() + 2; y < bubble.bottom() - 2; ++y) {
                for (int x = bubble.left() + 16; x < bubble.right() - 16; ++x) {
                    const bool plain = shot.pixel(x, y) == fill;
                    // The bottom padding holds no ink: the last line ended above it.
                    if (y > bubble.bottom() - 8) {
                        ASSERT_TRUE(plain) << "ink at " << x << "," << y;
                    }
                    inked += plain ? 0 : 1;
                }
            }
            // A bubble painted without any text would pass the strip check, so a minimum of inked
            // pixels proves that there are words in it.
            EXPECT_GT(inked, 200);
        }
    }
    QApplication::setStyle(style);
}

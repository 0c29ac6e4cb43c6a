// The first panel's two ways in, in every interface language, at the window's default and minimum sizes:
// nothing cut (labels wrap, nothing wider than its place, no sideways scrolling), keys only in password
// fields. With ORVANTA_SCREENSHOT_DIR set it also saves each state as a picture to look at.
#include "MainWindow/MainView.h"
#include "MainWindow/MainWindowController.h"
#include "control/AccessSetup.h"
#include "control/AppModel.h"
#include "services/Credentials.h"
#include "services/OwnKeyMode.h"
#include "services/OwnKeyVoices.h"
#include "support/Localization.h"
#include "support/Settings.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <ManualScheduler.h>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
void settle() {
    for (int round = 0; round < 5; ++round)
        QApplication::processEvents();
}

// Every visible label and button of the card whose text does not fit the width it was given.
QStringList cut(QWidget* card) {
    QStringList found;
    for (QLabel* label : card->findChildren<QLabel*>()) {
        // Hidden labels get no place in the layout, and a label with a picture has no text to
        // measure.
        if (!label->isVisibleTo(card) || label->text().isEmpty() || !label->pixmap().isNull())
            continue;
        // A wrapped label takes the width it is given and can only run short in height; a
        // single-line one is checked for being too narrow. So heights are compared for the first
        // and widths for the second.
        const int needed =
            label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().width();
        const int given = label->wordWrap() ? label->height() : label->width();
        if (needed > given)
            found << label->text();
    }
    for (QAbstractButton* button : card->findChildren<QAbstractButton*>()) {
        if (button->isVisibleTo(card) && button->sizeHint().width() > button->width())
            found << button->text();
    }
    for (QWidget* child : card->findChildren<QWidget*>()) {
        // Geometry counts from the parent, and right() is left plus width minus 1: a child filling
        // a parent of 300 ends at 299 and is reported from 301 on.
        if (child->isVisibleTo(card) && child->geometry().right() > child->parentWidget()->width())
            found << child->objectName() + u" leaves its parent"_s;
    }
    return found;
}
// Rows of `layout` (and of the layouts inside it) spread apart: taller than they need, or further from the
// row above than the layout's spacing. The card is as tall as its content.
QStringList uneven(QLayout* layout) {
    QStringList found;
    // The last row that takes up space. Empty items, such as hidden widgets, are passed over, so
    // the gap is measured between rows that are really next to each other.
    const QLayoutItem* above = nullptr;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->isEmpty())
            continue;
        const QRect place = item->geometry();
        const QString name = item->widget()
                                 ? item->widget()->objectName() + u' ' +
                                       QString::fromLatin1(item->widget()->metaObject()->className())
                                 : u"a row"_s;
        const int needed =
            item->hasHeightForWidth() ? item->heightForWidth(place.width()) : item->sizeHint().height();
        if (place.height() > needed)
            found << u"%1 is %2 px taller than it needs"_s.arg(name).arg(place.height() - needed);
        // bottom() is the last pixel inside a row, hence the minus 1: a row at 0 with height 20
        // ends at 19, and one starting at 28 lies 28 - 19 - 1 = 8 below it. This holds for items
        // stacked from top to bottom.
        if (above && place.top() - above->geometry().bottom() - 1 != layout->spacing())
            found << u"%1 is %2 px below the row above"_s.arg(name).arg(place.top() -
                                                                        above->geometry().bottom() - 1);
        above = item;
        // Goes down only through widgets that have a layout of their own; a layout placed directly
        // as an item is measured as one row.
        if (QLayout* inner = item->widget() ? item->widget()->layout() : nullptr)
            found << uneven(inner);
    }
    return found;
}

// A hidden label keeps its text, so only the visible ones tell what the user can read.
QStringList visibleTexts(QWidget* card) {
    QStringList texts;
    for (QLabel* label : card->findChildren<QLabel*>()) {
        if (label->isVisibleTo(card))
            texts << label->text();
    }
    return texts;
}
} // namespace

TEST(FirstPanelTest, BothWaysFitInEveryLanguageAtDefaultAndMinimumSize) {
    ManualScheduler scheduler;
    Credentials::clear();
    const QString folder = qEnvironmentVariable("ORVANTA_SCREENSHOT_DIR");
    const QSize sizes[] = {{1040, 720}, {900, 640}};
    for (const UILang lang : UILang::allCases()) {
        // Set before the window is built, so that the texts it looks up on the way come in this
        // language.
        UILang::setCurrent(lang);
        for (const AccessSetup::Way way : {AccessSetup::Way::ownKey, AccessSetup::Way::server}) {
            for (const QSize& size : sizes) {
                // Names both the failure trace and the saved picture, for instance with the ending
                // own-key-900x640. The arg with two strings fills %1 and %2 in one step, so a
                // percent sign in either could not be taken for a place marker.
                const QString name =
                    u"first-panel-%1-%2-%3x%4"_s
                        .arg(lang.rawValue(), way == AccessSetup::Way::server ? u"server"_s : u"own-key"_s)
                        .arg(size.width())
                        .arg(size.height());
                SCOPED_TRACE(name.toStdString());
                Api api;
                OwnKeyMode ownKey(api);
                AppModel model(api, ownKey);
                model.access().setWay(way);
                // The longest message each way shows, each on its own side only.
                const QString ownKeyMessage = L(u"own_key_no_credit");
                const QString serverMessage = L(u"server_address_invalid");
                // Both sides hold a message at once, so the checks on the shown texts below prove
                // that only the chosen way's message appears.
                model.access().setMessage(AccessSetup::Way::ownKey, ownKeyMessage, true);
                model.access().setMessage(AccessSetup::Way::server, serverMessage, true);
                MainWindowController window(model);
                window.present();
                window.resize(size);
                settle();
                QWidget* card = window.view()->findChild<QWidget*>(u"loginCard"_s);
                ASSERT_NE(card, nullptr);
                EXPECT_TRUE(card->isVisible());
                EXPECT_EQ(cut(card), QStringList{});
                EXPECT_EQ(uneven(card->layout()).join(u'\n').toStdString(), "");
                const QStringList shown = visibleTexts(card);
                EXPECT_EQ(shown.contains(ownKeyMessage), way == AccessSetup::Way::ownKey);
                EXPECT_EQ(shown.contains(serverMessage), way == AccessSetup::Way::server);
                auto* scroll = window.view()->findChild<QScrollArea*>(u"loginScroll"_s);
                ASSERT_NE(scroll, nullptr);
                EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
                // The key fields are looked up under both ways, so they must exist in the window
                // even while the server side is shown.
                for (const QString& field :
                     {u"geminiKeyField"_s, u"dashscopeKeyField"_s, u"openaiKeyField"_s})
                    EXPECT_EQ(window.view()->findChild<QLineEdit*>(field)->echoMode(), QLineEdit::Password);
                if (!folder.isEmpty()) {
                    QDir().mkpath(folder);
                    // Grabs the widget inside the scroll area, so the picture also has what lies
                    // below the visible part.
                    scroll->widget()->grab().save(folder + u'/' + name + u".png"_s);
                }
            }
        }
    }
    UILang::setCurrent(UILang::en);
    Settings::remove(AccessSetup::kWayKey);
}

// A refused server address stays in its field beside the message, to be corrected rather than typed again.
TEST(FirstPanelTest, ARefusedAddressStaysToBeCorrected) {
    ManualScheduler scheduler;
    Credentials::clear();
    UILang::setCurrent(UILang::en);
    Settings::remove(AccessSetup::kServerUrlKey);
    Api api;
    OwnKeyMode ownKey(api);
    AppModel model(api, ownKey);
    model.access().setWay(AccessSetup::Way::server);
    MainWindowController window(model);
    window.present();
    settle();
    auto* address = window.view()->findChild<QLineEdit*>(u"serverAddressField"_s);
    ASSERT_NE(address, nullptr);
    address->setFocus();
    // An http address is refused, while the https one further down is accepted and stored.
    QTest::keyClicks(address, u"http://orvanta.example.org"_s);
    // Leaving the field (as Tab does) hands the address in.
    window.view()->findChild<QLineEdit*>(u"emailField"_s)->setFocus();
    settle();
    EXPECT_EQ(address->text(), u"http://orvanta.example.org"_s);
    EXPECT_EQ(window.view()->findChild<QLabel*>(u"serverAddressMessage"_s)->text(),
              L(u"server_address_invalid"));
    EXPECT_FALSE(Settings::contains(AccessSetup::kServerUrlKey));
    // Sending a code now would only repeat the refusal below the form: the address is corrected first.
    auto* email = window.view()->findChild<QLineEdit*>(u"emailField"_s);
    // This is no email address either. Had the click gone on to send, a message would be expected
    // below the form; it stays hidden, and the focus goes back to the server address.
    QTest::keyClicks(email, u"not an address"_s);
    QTest::mouseClick(window.view()->findChild<QPushButton*>(u"sendCodeButton"_s), Qt::LeftButton);
    settle();
    EXPECT_TRUE(window.view()->findChild<QLabel*>(u"loginMessage"_s)->isHidden());
    EXPECT_TRUE(address->hasFocus());

    address->setFocus();
    address->selectAll();
    QTest::keyClicks(address, u"https://orvanta.example.org"_s);
    // Return hands the address in too, without leaving the field. Once accepted it is stored as
    // typed and the message goes away.
    QTest::keyClick(address, Qt::Key_Return);
    settle();
    EXPECT_EQ(Settings::string(AccessSetup::kServerUrlKey), u"https://orvanta.example.org"_s);
    EXPECT_TRUE(window.view()->findChild<QLabel*>(u"serverAddressMessage"_s)->isHidden());
    Settings::remove(AccessSetup::kServerUrlKey);
    Settings::remove(AccessSetup::kWayKey);
}

// Each provider's voice list starts with "Default", shows what was chosen before, and keeps a new choice.
TEST(FirstPanelTest, TheVoiceChoiceStartsWithTheDefaultAndIsKept) {
    ManualScheduler scheduler;
    Credentials::clear();
    UILang::setCurrent(UILang::en);
    const QString model = OwnKeyVoices::modelOf(u"qwen"_s);
    // Stored before the window exists, so the list has to read the earlier choice when it is
    // built. A choice is kept per provider and model.
    OwnKeyVoices::choose(u"qwen"_s, model, u"Dylan"_s);
    Api api;
    OwnKeyMode ownKey(api);
    AppModel app(api, ownKey);
    app.access().setWay(AccessSetup::Way::ownKey);
    MainWindowController window(app);
    window.present();
    settle();
    for (const QString& lane : {u"gemini"_s, u"qwen"_s}) {
        auto* choice = window.view()->findChild<QComboBox*>(lane + u"VoiceChoice"_s);
        ASSERT_NE(choice, nullptr) << lane.toStdString();
        EXPECT_EQ(choice->itemText(0), L(u"voice_default"));
        EXPECT_EQ(choice->count(), OwnKeyVoices::offered(lane).size() + 1);
    }
    auto* qwen = window.view()->findChild<QComboBox*>(u"qwenVoiceChoice"_s);
    EXPECT_EQ(qwen->currentText(), u"Dylan"_s);
    const int sunny = qwen->findText(u"Sunny"_s);
    qwen->setCurrentIndex(sunny);
    // setCurrentIndex alone does not emit activated, the signal for a choice by the user. The
    // index is set first, so the list and the signal agree on the entry.
    Q_EMIT qwen->activated(sunny);
    EXPECT_EQ(OwnKeyVoices::chosen(u"qwen"_s, model), u"Sunny"_s);
    // Choosing the default is kept as no choice: chosen() answers with an empty string again,
    // which also leaves nothing behind from the voice stored above.
    qwen->setCurrentIndex(0);
    Q_EMIT qwen->activated(0);
    EXPECT_EQ(OwnKeyVoices::chosen(u"qwen"_s, model), QString());
    Settings::remove(AccessSetup::kWayKey);
}

/*
 * Puts the real windows into many combinations of state, interface language and size, then walks
 * their widget trees for clipped text, widgets cut by an ancestor and overlapping neighbours. The
 * walk returns each fault as a readable string, so a test passes on an empty list and otherwise
 * prints what is wrong; small windows with known faults check the walk itself. The panel tests
 * build a fresh model and window per combination, change the model, let the layouts settle and
 * only then measure. Interface language, stored settings, credentials and kept meetings outlive
 * those objects, so they are reset between rounds.
 */
#include "MainWindow/GlossaryDialog.h"
#include "MainWindow/MainView.h"
#include "MainWindow/MainWindowController.h"
#include "MainWindow/MeetingsView.h"
#include "RecordingActions.h"
#include "control/AppModel.h"
#include "control/AudioSettings.h"
#include "records/MeetingLibrary.h"
#include "records/MeetingRecord.h"
#include "services/Credentials.h"
#include "services/OwnKeyMode.h"
#include "services/VoiceConfig.h"
#include "support/GlossaryBook.h"
#include "support/Localization.h"
#include "support/Settings.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <ManualScheduler.h>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Handling one layout request can post another for a parent or child, so a single pass may leave
// sizes half done. Six passes are a fixed bound: nothing checks that the queue is empty, and a
// deeper cascade would need more.
void settle() {
    for (int round = 0; round < 6; ++round)
        QApplication::processEvents();
}

// Names a widget in fault messages by object name, text and current size. The text stays empty for
// kinds other than labels, buttons and combo boxes.
QString describe(const QWidget* widget) {
    QString text;
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        text = label->text();
    else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        text = button->text();
    else if (const auto* combo = qobject_cast<const QComboBox*>(widget))
        text = combo->currentText();
    // Many labels inside cards have no object name; the class name at least tells the reader what
    // kind of widget to look for.
    const QString name = widget->objectName().isEmpty()
                             ? QString::fromLatin1(widget->metaObject()->className())
                             : widget->objectName();
    // Only 40 characters of text are kept, so a long paragraph does not swamp the message. The
    // size is the present one, to set against the needed size that layoutFaults prints beside it.
    return u"%1 \"%2\" %3x%4"_s.arg(name, text.left(40)).arg(widget->width()).arg(widget->height());
}

// What a widget needs to show all of its text, or nothing when it draws no text of its own.
std::optional<QSize> needed(const QWidget* widget) {
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        // A label showing only a picture has empty text too, so it is not measured here;
        // shownToTheUser still counts it.
        if (label->text().isEmpty())
            return std::nullopt;
        // For a wrapped label the width is given and the height is the question, so the text is
        // measured at the present width. The 0 makes the caller's width comparison pass.
        if (label->wordWrap())
            return QSize(0, label->heightForWidth(label->width()));
        return label->sizeHint();
    }
    // Cards are buttons made of labels; the labels are checked themselves.
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        if (button->text().isEmpty())
            return std::nullopt;
        // The hint covers frame, padding and icon as well as the text, so it can be compared with
        // the whole button.
        return button->sizeHint();
    }
    if (const auto* combo = qobject_cast<const QComboBox*>(widget)) {
        // The chosen entry's text against the field the style leaves for it beside the arrow.
        QStyleOptionComboBox option;
        // The style works from the option, not from the widget. initFrom copies the general parts
        // such as rectangle, font and state but knows nothing special to combo boxes, so editable
        // is set by hand.
        option.initFrom(combo);
        option.editable = combo->isEditable();
        const QRect field =
            combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        // An icon shares the field with the text and takes room from it. With nothing chosen the
        // index is -1, the icon is null and nothing is added.
        const int iconWidth =
            combo->itemIcon(combo->currentIndex()).isNull() ? 0 : combo->iconSize().width() + 4;
        const int text = combo->fontMetrics().horizontalAdvance(combo->currentText()) + iconWidth;
        // Width minus field is what frame and arrow take; adding the text gives the width at which
        // it just fits. A box 120 wide with a field of 90 and a text of 100 needs 120 - 90 + 100 =
        // 130, so it is clipped.
        return QSize(combo->width() - field.width() + text, combo->minimumSizeHint().height());
    }
    return std::nullopt;
}

// Widgets the user reads or operates: none of them may be cut off.
bool shownToTheUser(const QWidget* widget) {
    // An empty label draws nothing the user could miss, so it may stick out; the kinds below count
    // even without text.
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return !label->text().isEmpty() || !label->pixmap().isNull();
    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QComboBox*>(widget) ||
           qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QAbstractSlider*>(widget);
}

// Every part of the widget lies within each of its ancestors; inside a scroll area only the width counts,
// since the column scrolls vertically, and what lies beyond its viewport is out of sight, not cut off.
bool insideAncestors(const QWidget* widget) {
    // The rectangle starts in the widget's own coordinates and is moved by each child's position
    // into those of the next ancestor, so the same rectangle can be held against every level.
    QRect area = widget->rect();
    const QWidget* child = widget;
    // The climb stops once the child is a window: a dialog can have a parent widget, but its place
    // on the screen is its own, so lying outside that parent is no fault.
    for (const QWidget* ancestor = widget->parentWidget(); ancestor && !child->isWindow();
         child = ancestor, ancestor = ancestor->parentWidget()) {
        area.translate(child->pos());
        const auto* scroll = qobject_cast<const QAbstractScrollArea*>(ancestor->parentWidget());
        if (scroll && scroll->viewport() == ancestor) {
            // right() is the last column inside, not one past it: a viewport 200 wide has columns
            // 0 to 199, so a right edge of 200 is already cut off.
            if (area.left() < 0 || area.right() >= ancestor->width())
                return false;
            // Higher ancestors are checked with the visible part only; otherwise a widget far down
            // a long column would seem to stick out of the window. In a viewport 500 high, a
            // widget 40 high at 480 goes on as 20 high.
            area &= ancestor->rect();
            if (area.isEmpty())
                return true;
        } else if (!ancestor->rect().contains(area)) {
            return false;
        }
    }
    return true;
}

// Gathers the visible widgets of a layout and the layouts nested in it. Nested layouts are not
// widgets, so all these items share one parent and their geometries can be compared directly. The
// inside of a child widget is not entered: layoutFaults gets there when it visits that widget.
void collectWidgets(const QLayout* layout, QList<QWidget*>& widgets) {
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        // A hidden widget fails this test and its item has no layout either, so it is passed over.
        // That matters because layouts leave hidden widgets at their old geometry, which could
        // seem to overlap something. Spacers fall through the same way.
        if (QWidget* widget = item->widget(); widget && widget->isVisible())
            widgets.append(widget);
        else if (const QLayout* inner = item->layout())
            collectWidgets(inner, widgets);
    }
}

// Clipped text and overlapping neighbours anywhere below `root`.
QStringList layoutFaults(QWidget* root) {
    QStringList faults;
    QList<QWidget*> all = root->findChildren<QWidget*>();
    // findChildren goes down through all levels but leaves out the root, whose own layout has to
    // be checked too.
    all.prepend(root);
    for (QWidget* widget : all) {
        // isVisible is also false beneath a hidden parent, so pages not on show are not judged.
        // Child windows such as dialogs have their own layout and are left out, while the root is
        // a window itself and must stay in.
        if (!widget->isVisible() || (widget->isWindow() && widget != root))
            continue;
        // One pixel of slack keeps rounding from counting as a fault: a text needing 101 in a
        // width of 100 passes, one needing 102 does not.
        if (const auto size = needed(widget);
            size && (size->width() > widget->width() + 1 || size->height() > widget->height() + 1))
            faults.append(
                u"clipped: %1 needs %2x%3"_s.arg(describe(widget)).arg(size->width()).arg(size->height()));
        if (shownToTheUser(widget) && !insideAncestors(widget))
            faults.append(u"cut off by its container: "_s + describe(widget));
        if (const QLayout* layout = widget->layout()) {
            QList<QWidget*> laidOut;
            collectWidgets(layout, laidOut);
            // Each pair is compared once. Neighbours that merely touch do not intersect: columns 0
            // to 49 and 50 to 99 share no pixel.
            for (qsizetype i = 0; i < laidOut.size(); ++i) {
                for (qsizetype j = i + 1; j < laidOut.size(); ++j) {
                    if (laidOut[i]->geometry().intersects(laidOut[j]->geometry()))
                        faults.append(
                            u"overlap: %1 and %2"_s.arg(describe(laidOut[i]), describe(laidOut[j])));
                }
            }
        }
    }
    return faults;
}

// The walk finds each kind of fault in a small window made to have it.
TEST(LayoutFitTest, TheWalkFindsClippedCutOffAndOverlappingWidgets) {
    // The fault is the start of the message expected from layoutFaults, or null for a window that
    // must have none. Changing the wording of a message there means changing it here.
    struct Case {
        const char* name;
        std::function<void(QWidget&)> build;
        const char16_t* fault;
    };
    const Case cases[] = {
        {"fits",
         [](QWidget& window) {
             // This is the counter-check: a walk that complained about everything would pass all
             // the other cases.
             auto* column = new QVBoxLayout(&window);
             column->addWidget(new QLabel(u"short"_s));
         },
         nullptr},
        {"label narrower than its text",
         [](QWidget& window) {
             auto* column = new QVBoxLayout(&window);
             auto* label = new QLabel(u"a label far longer than the room it is given"_s);
             // A fixed width overrules what the label asks of its layout, so the sentence has 40
             // pixels whatever the window's size.
             label->setFixedWidth(40);
             column->addWidget(label);
         },
         u"clipped"},
        {"wrapped label shorter than its lines",
         [](QWidget& window) {
             auto* column = new QVBoxLayout(&window);
             auto* label = new QLabel(u"a label that wraps onto several lines in the width it has"_s);
             label->setWordWrap(true);
             // This goes through the wrapped branch of needed, where only the height can be
             // reported: the text needs several lines and has 14 pixels.
             label->setFixedSize(60, 14);
             column->addWidget(label);
         },
         u"clipped"},
        {"button beyond its container",
         [](QWidget& window) {
             // Without a layout the geometry stays as given: the holder covers columns 0 to 59 and
             // the button 40 to 139, so it leaves its parent although the window has room for it.
             auto* holder = new QWidget(&window);
             holder->setGeometry(0, 0, 60, 30);
             auto* button = new QPushButton(u"Go"_s, holder);
             button->setGeometry(40, 0, 100, 30);
         },
         u"cut off"},
        {"neighbours on top of each other",
         [](QWidget& window) {
             // A grid accepts two widgets in one cell and lays both over the same place.
             auto* grid = new QGridLayout(&window);
             grid->addWidget(new QLabel(u"one"_s), 0, 0);
             grid->addWidget(new QLabel(u"two"_s), 0, 0);
         },
         u"overlap"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        window.resize(300, 200);
        c.build(window);
        // Must come before the walk, which skips invisible widgets: on a window never shown it
        // would find nothing, and the first case would pass for the wrong reason.
        window.show();
        settle();
        const QStringList faults = layoutFaults(&window);
        // One matching message is enough, since a broken window may earn several.
        if (c.fault)
            EXPECT_TRUE(std::any_of(faults.cbegin(), faults.cend(), [&](const QString& fault) {
                return fault.startsWith(QString::fromUtf16(c.fault));
            })) << faults.join(u'\n').toStdString();
        else
            EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    }
}

// One situation to measure. enter runs on a window already shown, so the window has to follow the
// changes live; with meetings set, the test opens the meetings view afterwards.
struct State {
    const char* name;
    std::function<void(AppModel&, OwnKeyMode&)> enter;
    bool meetings = false;
};

// Two finished turns, one for each value of the flag, and a live one, so both kinds of turn are on
// show when the list is measured.
void fillConversation(AppModel& model) {
    model.conversation().finish(true, u"Buenos días a todos, empecemos la reunión."_s,
                                u"Good morning everyone, let's begin."_s);
    model.conversation().finish(false, u"The project is on schedule."_s,
                                u"El proyecto avanza según el plan."_s);
    model.conversation().live(true, u"¿Alguien tiene preguntas"_s, u"Does anyone have questions"_s);
}

// Two kept meetings, one with a long name, the newer opened.
void keepMeetings() {
    // Each combination has to start without meetings, or those of earlier rounds would pile up.
    // Everything in the folder goes, so the tests must run with one that holds nothing worth
    // keeping.
    QDir(MeetingRecord::folder()).removeRecursively();
    MeetingRecord record;
    record.begin(u"vi"_s, u"id"_s, L(u"lane_expressive"));
    record.append(true, u"Selamat pagi semuanya, mari kita mulai rapat perencanaan kuartal ini."_s,
                  u"Chào buổi sáng mọi người, chúng ta hãy bắt đầu cuộc họp lập kế hoạch quý này."_s,
                  u"Speaker 1"_s, u"id"_s);
    record.append(false, u"Cảm ơn, tôi đã sẵn sàng."_s, u"Terima kasih, saya sudah siap."_s);
    record.end();
    MeetingLibrary library(MeetingRecord::folder());
    QString error;
    // Renamed while it is the only meeting kept, so first() can mean no other; with both there,
    // the result would hang on the list's order.
    library.rename(library.list().first().name,
                   u"Quarterly planning with the whole team and our partners from Jakarta"_s, &error);
    record.begin(u"en"_s, u"ja"_s, L(u"lane_fast"));
    record.append(true, u"おはようございます。"_s, u"Good morning."_s);
    record.end();
}

// The texts are fetched with L() inside the lambdas, when a state is entered, and so come in the
// language set for that round. Fetched while this table is built, they would stay in one language.
// Each entry added here runs in all languages and both sizes.
const State kStates[] = {
    {"signed-out", [](AppModel& model, OwnKeyMode&) { model.setServerProblem(L(u"server_unreachable")); }},
    {"signed-in",
     [](AppModel& model, OwnKeyMode&) {
         // The long address, the large balance and the long program title strain the widths.
         model.setEmail(u"nguyen.thi.minh.khai@example.com"_s);
         model.setVelkPoints(12800);
         model.setSources({{u"pid:4242"_s, u"Zoom Meeting — Quarterly planning with the whole team"_s, true},
                           {u"pid:5151"_s, u"Firefox"_s, false}});
         model.setLoggedIn(true);
     }},
    {"own-key-general",
     [](AppModel& model, OwnKeyMode& ownKey) {
         ownKey.start({.gemini = u"gemini-test-key"_s});
         // 754 seconds are 12 minutes 34, and 3725 are 62 minutes 5, well within the 600 allowed.
         model.access().setUsage(
             Api::Profile::Usage{.secondsToday = 754, .secondsThisMonth = 3725, .monthlyLimitMinutes = 600});
         // A path has no space for a wrapping label to break at, which makes it a hard text to
         // fit.
         model.audio().setVirtualMicrophoneKeptIn(
             u"/home/nguyen.thi.minh.khai/.config/pipewire/pipewire-pulse.conf.d/orvanta-virtual-audio.conf"_s);
         model.setVirtualMicInstalled(true);
         model.setLoggedIn(true);
     }},
    {"two-way-running",
     [](AppModel& model, OwnKeyMode&) {
         model.setEmail(u"ana@example.com"_s);
         model.setVelkPoints(980);
         model.setVirtualMicInstalled(true);
         model.setLoggedIn(true);
         model.setTwoWay(true);
         model.setMode(Mode::twoWay);
         // Status, hint and error are all set at once, so the layout is measured under the load of
         // the three together.
         model.setStatus(L(u"status_live"));
         model.setCaptureHint(L(u"capture_silent"));
         model.setErrorText(L(u"fell_back_duplex"));
         fillConversation(model);
     }},
    {"own-key-three-lines",
     [](AppModel& model, OwnKeyMode& ownKey) {
         // Keys for two of the lines: the third card says which key it needs.
         VoiceConfig config = VoiceConfig::fallback();
         config.lanes[u"qwen"_s].model = u"qwen3-livetranslate-flash-realtime"_s;
         config.lanes.insert(u"openai"_s,
                             LaneInfo{1, 1, false, {u"vi"_s, u"id"_s}, u"gpt-realtime-translate"_s});
         ownKey.start({.gemini = u"gemini-test-key"_s});
         model.setConfig(config);
         model.setLoggedIn(true);
     }},
    {"meetings",
     [](AppModel& model, OwnKeyMode&) {
         model.setLoggedIn(true);
         keepMeetings();
     },
     true},
};

// Every panel, in every interface language, at the window's first size and at its smallest, shows all of
// its text: no label or button narrower or shorter than its text needs, none cut off by its container,
// no two neighbours on top of each other. With ORVANTA_SCREENSHOT_DIR set, each view is saved there too.
TEST(LayoutFitTest, EveryPanelFitsInEveryLanguageAndSize) {
    // Declared before the loops, so that these outlive each model and window; the model is handed
    // a pointer to the actions.
    ManualScheduler scheduler;
    RecordingActions actions;
    const QString shots = qEnvironmentVariable("ORVANTA_SCREENSHOT_DIR");
    if (!shots.isEmpty())
        QDir().mkpath(shots);
    for (const State& state : kStates) {
        for (const UILang lang : UILang::allCases()) {
            for (const QSize size : {QSize(1040, 720), QSize(900, 640)}) {
                const std::string trace = std::string(state.name) + " " + lang.rawValue().toStdString() +
                                          " " + std::to_string(size.width()) + "x" +
                                          std::to_string(size.height());
                SCOPED_TRACE(trace);
                // Stored values outlive the model, so they are removed before the next one is
                // built; otherwise a choice made in one round could carry over.
                for (const QString& key : {u"lang_mine"_s, u"lang_theirs"_s, u"duplex"_s, u"OrvantaMain2"_s})
                    Settings::remove(key);
                Credentials::clear();
                UILang::setCurrent(lang);
                // Each object is built on an earlier one, so this order is also a rule of
                // lifetime: the window goes first, the Api last.
                Api api;
                OwnKeyMode ownKey(api);
                AppModel model(api, ownKey);
                model.setActions(&actions);
                // Long language names on both sides.
                model.setMine(u"vi"_s);
                model.setTheirs(u"id"_s);
                model.setEngine(u"gemini"_s);
                MainWindowController window(model);
                window.resize(size);
                window.show();
                state.enter(model, ownKey);
                if (state.meetings) {
                    // Comes after enter, which writes the meetings, since row 0 can only be chosen
                    // once the list has one.
                    window.showMeetings();
                    window.view()->meetingsView()->meetings()->setCurrentRow(0);
                }
                settle();
                // Contents that demand more room than the size asked for would make the window
                // larger, and the walk would then judge a size nobody meant. ASSERT ends the whole
                // test here, so later combinations do not run.
                ASSERT_EQ(window.size(), size);
                const QStringList faults = layoutFaults(&window);
                EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
                // The check above does not stop the test, so a combination with faults leaves its
                // picture too.
                if (!shots.isEmpty())
                    window.grab().save(shots + u"/layout-%1-%2-%3x%4.png"_s
                                                   .arg(QString::fromLatin1(state.name), lang.rawValue())
                                                   .arg(size.width())
                                                   .arg(size.height()));
                window.hide();
            }
        }
    }
}

// Whichever language is chosen, the closed pickers show its whole name, in every interface language.
TEST(LayoutFitTest, EveryLanguageNameFitsTheClosedPickers) {
    ManualScheduler scheduler;
    RecordingActions actions;
    for (const UILang lang : UILang::allCases()) {
        SCOPED_TRACE(lang.rawValue().toStdString());
        for (const QString& key : {u"lang_mine"_s, u"lang_theirs"_s, u"OrvantaMain2"_s})
            Settings::remove(key);
        Credentials::clear();
        UILang::setCurrent(lang);
        Api api;
        OwnKeyMode ownKey(api);
        AppModel model(api, ownKey);
        model.setActions(&actions);
        model.setLoggedIn(true);
        MainWindowController window(model);
        // The smallest window leaves the pickers the least room.
        window.resize(MainView::kMinimumSize);
        window.show();
        settle();
        // The named widget only wraps the combo box, hence the second search. Both pointers are
        // kept through all the language changes below, so the pickers must not be rebuilt by them.
        auto* mine = window.view()->findChild<QWidget*>(u"minePicker"_s)->findChild<QComboBox*>();
        auto* theirs = window.view()->findChild<QWidget*>(u"theirsPicker"_s)->findChild<QComboBox*>();
        for (const LanguageName& entry : kLanguageNames) {
            const QString code = entry.code.toString();
            // Both sides get the same language, so one pass measures each name in both pickers.
            model.setMine(code);
            model.setTheirs(code);
            settle();
            for (const QComboBox* picker : {mine, theirs}) {
                const auto size = needed(picker);
                ASSERT_TRUE(size.has_value());
                // The needed width already includes the arrow and frame; the slack is the same
                // pixel that layoutFaults allows.
                EXPECT_LE(size->width(), picker->width() + 1)
                    << code.toStdString() << " " << picker->currentText().toStdString();
            }
        }
    }
    // The interface language is shared by the whole process, so English is put back for tests that
    // run later.
    UILang::setCurrent(UILang::en);
}

// The glossary editor fits in every language, says beside the terms whether the line's model gets them,
// and keeps only what the backend would take.
TEST(LayoutFitTest, TheGlossaryEditorFitsAndSaysWhatTheEngineGets) {
    Settings::remove(QString::fromLatin1(GlossaryBook::kKey));
    // Both engines appear with both notes, so the note has to follow the model's name and cannot
    // be derived from the engine alone.
    const struct {
        const char* engine;
        const char* model;
        const char* note;
    } lines[] = {
        {"gemini", "gemini-4-live-translate", "glossary_text_only"},
        {"gemini", "gemini-2.5-flash-native-audio-preview-12-2025", "glossary_sent"},
        {"qwen", "qwen3-livetranslate-flash-realtime", "glossary_sent"},
        {"qwen", "qwen3.8-livetranslate-flash-realtime", "glossary_text_only"},
    };
    for (const auto& line : lines) {
        for (const UILang lang : UILang::allCases()) {
            SCOPED_TRACE(std::string(line.model) + " " + lang.rawValue().toStdString());
            UILang::setCurrent(lang);
            Api api;
            OwnKeyMode ownKey(api);
            AppModel model(api, ownKey);
            VoiceConfig config = VoiceConfig::fallback();
            config.lanes[QString::fromLatin1(line.engine)].model = QString::fromLatin1(line.model);
            // The language of the other side comes first, as in the calls of own() further down:
            // id, then vi, for mine vi and theirs id.
            config.teamGlossaries = {{u"id"_s, u"vi"_s, {{u"Orvanta"_s, u"Orvanta"_s}}}};
            model.setConfig(config);
            model.setEngine(QString::fromLatin1(line.engine));
            model.setMine(u"vi"_s);
            model.setTheirs(u"id"_s);
            GlossaryDialog dialog(model);
            dialog.show();
            settle();
            EXPECT_EQ(dialog.engineNote()->text(), L(QString::fromLatin1(line.note)));
            const QStringList faults = layoutFaults(&dialog);
            EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
            if (const QString shots = qEnvironmentVariable("ORVANTA_SCREENSHOT_DIR"); !shots.isEmpty())
                dialog.grab().save(
                    shots + u"/glossary-%1-%2.png"_s.arg(QString::fromLatin1(line.model), lang.rawValue()));
        }
    }
    UILang::setCurrent(UILang::en);

    Api api;

    OwnKeyMode ownKey(api);

    AppModel model(api, ownKey);
    model.setMine(u"en"_s);
    model.setTheirs(u"de"_s);
    GlossaryDialog dialog(model);
    // Drops the rows the dialog opened with, so that the row added next is row 0, which the
    // correction below relies on.
    dialog.table()->setRowCount(0);
    // The row count before the insertion is the index of the new last row. The table takes
    // ownership of the items.
    const auto addRow = [&](const QString& term, const QString& translation) {
        const int row = dialog.table()->rowCount();
        dialog.table()->insertRow(row);
        dialog.table()->setItem(row, 0, new QTableWidgetItem(term));
        dialog.table()->setItem(row, 1, new QTableWidgetItem(translation));
    };
    // A translation of 81 characters has to be refused: the message appears and nothing is stored.
    // The same row is then corrected and saved from the same dialog.
    addRow(u"Besprechung"_s, u"x"_s.repeated(81));
    dialog.save();
    EXPECT_EQ(dialog.problem()->text(), L(u"err_glossary_too_long"));
    EXPECT_TRUE(GlossaryBook::all().isEmpty());
    dialog.table()->item(0, 1)->setText(u"meeting"_s);
    // An empty row is no error; it is dropped, as the single stored term below shows.
    addRow({}, {});
    dialog.save();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Terms are stored for one direction, theirs to mine: German to English holds the term, and
    // the reverse pair stays empty.
    EXPECT_EQ(GlossaryBook::own(u"de"_s, u"en"_s).terms,
              (QList<Glossary::Term>{{u"Besprechung"_s, u"meeting"_s}}));
    EXPECT_TRUE(GlossaryBook::own(u"en"_s, u"de"_s).isEmpty());
    Settings::remove(QString::fromLatin1(GlossaryBook::kKey));
}

} // namespace

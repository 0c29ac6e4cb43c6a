#include "MainWindow/FolderNotice.h"
#include "MainWindow/MainView.h"
#include "MainWindow/MainWindowController.h"
#include "MainWindow/SetupPanel.h"
#include "control/AccessSetup.h"
#include "control/AppModel.h"
#include "control/AudioSettings.h"
#include "services/Credentials.h"
#include "services/OwnKeyMode.h"
#include "subtitles/SubtitlePanel.h"
#include "subtitles/SubtitleWindowController.h"
#include "support/Localization.h"
#include "support/Settings.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLinearGradient>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>

#include <ManualScheduler.h>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QPalette darkPalette() {
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(0x1E, 0x1E, 0x26));
    palette.setColor(QPalette::WindowText, QColor(0xF2, 0xF2, 0xF7));
    palette.setColor(QPalette::Base, QColor(0x26, 0x26, 0x30));
    palette.setColor(QPalette::AlternateBase, QColor(0x2C, 0x2C, 0x38));
    palette.setColor(QPalette::Text, QColor(0xF2, 0xF2, 0xF7));
    palette.setColor(QPalette::Button, QColor(0x2C, 0x2C, 0x38));
    palette.setColor(QPalette::ButtonText, QColor(0xF2, 0xF2, 0xF7));
    palette.setColor(QPalette::Highlight, QColor(0xFF, 0x6B, 0x35));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::PlaceholderText, QColor(0x8E, 0x8E, 0x99));
    return palette;
}

void save(QWidget& widget, const QString& folder, const QString& name) {
    for (int round = 0; round < 5; ++round)
        QApplication::processEvents();
    ASSERT_TRUE(widget.grab().save(folder + u'/' + name + u".png"_s)) << name.toStdString();
}

// The folder ORVANTA_SCREENSHOT_DIR names, made, with the light Fusion look and nobody signed in; empty
// when it is not set.
QString lightShotFolder() {
    const QString folder = qEnvironmentVariable("ORVANTA_SCREENSHOT_DIR");
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return {};
    QApplication::setStyle(QStyleFactory::create(u"Fusion"_s));
    QApplication::setPalette(QApplication::style()->standardPalette());
    Credentials::clear();
    return folder;
}

void fillConversation(AppModel& model) {
    model.conversation().finish(true, u"本日はお時間をいただきありがとうございます。"_s,
                                u"谢谢您今天抽出时间。"_s);
    model.conversation().finish(false, u"我们先看一下第三季度的数据吧。"_s,
                                u"まず第3四半期のデータを見てみましょう。"_s);
    model.conversation().finish(true, u"はい、売上は前年比で12%伸びました。"_s,
                                u"好的，销售额同比增长了12%。"_s);
    model.conversation().live(true, u"ただし、物流コストが"_s, u"不过，物流成本"_s);
}

// Renders the main window and the subtitle panel in the states shown in the README, light and dark, into
// the folder named by ORVANTA_SCREENSHOT_DIR. Run by scripts/screenshots.
TEST(Screenshots, DISABLED_Render) {
    const QString folder = qEnvironmentVariable("ORVANTA_SCREENSHOT_DIR");
    ASSERT_FALSE(folder.isEmpty()) << "ORVANTA_SCREENSHOT_DIR is not set";
    ASSERT_TRUE(QDir().mkpath(folder));
    ManualScheduler scheduler;
    QApplication::setStyle(QStyleFactory::create(u"Fusion"_s));
    UILang::setCurrent(UILang::en);
    Credentials::clear();
    const QPalette light = QApplication::style()->standardPalette();

    for (const bool dark : {false, true}) {
        QApplication::setPalette(dark ? darkPalette() : light);
        const QString scheme = dark ? u"dark"_s : u"light"_s;
        Settings::remove(u"OrvantaMain2"_s);

        Api api;

        OwnKeyMode ownKey(api);

        AppModel model(api, ownKey);
        model.signInForm().setLoginEmail(u"ana@example.com"_s);
        MainWindowController window(model);
        window.resize(1040, 720);
        window.show();
        save(window, folder, u"main-signed-out-"_s + scheme);

        model.setEmail(u"ana@example.com"_s);
        model.setVelkPoints(1280);
        model.setVirtualMicInstalled(true);
        model.setSources({{u"pid:4242"_s, u"Zoom"_s, true}, {u"pid:5151"_s, u"Firefox"_s, false}});
        model.setLoggedIn(true);
        save(window, folder, u"main-signed-in-"_s + scheme);

        model.setMine(u"zh"_s);
        model.setTheirs(u"ja"_s);
        model.setMode(Mode::listenOnly);
        model.setStatus(L(u"status_live"));
        fillConversation(model);
        save(window, folder, u"main-running-"_s + scheme);

        SubtitleWindowController subtitles;
        subtitles.show(true);
        subtitles.finish(true, u"本日はお時間をいただきありがとうございます。"_s, u"谢谢您今天抽出时间。"_s);
        subtitles.update(true, u"はい、売上は前年比で12%伸びました。ただし、物流コストが"_s,
                         u"好的，销售额同比增长了12%。不过，物流成本"_s);
        subtitles.update(false, u"我们先看一下第三季度的数据吧。"_s,
                         u"まず第3四半期のデータを見てみましょう。"_s);
        for (int round = 0; round < 5; ++round)
            QApplication::processEvents();
        // Over a stand-in for the meeting video, since the panel itself is translucent.
        const QPixmap panel = subtitles.panel()->grab();
        QPixmap scene(panel.width() + 80, panel.height() + 80);
        QPainter painter(&scene);
        QLinearGradient video(0, 0, scene.width(), scene.height());
        video.setColorAt(0, QColor(0x2B, 0x5D, 0x7C));
        video.setColorAt(1, QColor(0x6A, 0x3D, 0x5C));
        painter.fillRect(scene.rect(), video);
        painter.drawPixmap(40, 40, panel);
        painter.end();
        ASSERT_TRUE(scene.save(folder + u"/subtitles-"_s + scheme + u".png"_s));
    }
}

// A new user's first run as the desktop's language sets it (run under LANG / LANGUAGE of that desktop):
// the sign-in card, then the window just after signing in, with nothing chosen yet.
TEST(Screenshots, DISABLED_FirstRun) {
    const QString folder = lightShotFolder();
    ASSERT_FALSE(folder.isEmpty()) << "ORVANTA_SCREENSHOT_DIR is not set";
    ManualScheduler scheduler;
    for (const QString& key :
         {u"ui_lang"_s, u"lang_mine"_s, u"lang_theirs"_s, u"engine"_s, u"OrvantaMain2"_s})
        Settings::remove(key);
    const QString prefix = u"first-run-"_s + UILang::current().rawValue() + u'-';

    Api api;

    OwnKeyMode ownKey(api);

    AppModel model(api, ownKey);
    MainWindowController window(model);
    window.resize(1040, 720);
    window.show();
    save(window, folder, prefix + u"signed-out"_s);
    model.setEmail(u"ana@example.com"_s);
    model.setVelkPoints(1280);
    model.setSources({{u"pid:4242"_s, u"Zoom"_s, true}, {u"pid:5151"_s, u"Firefox"_s, false}});
    model.setLoggedIn(true);
    save(window, folder, prefix + u"signed-in"_s);

    // Two-way running while only the other side has spoken: the subtitles hold their words and nothing else.
    model.setVirtualMicInstalled(true);
    model.setTwoWay(true);
    model.setMode(Mode::twoWay);
    model.setStatus(L(u"status_live"));
    model.conversation().finish(true, u"Buenos días a todos, empecemos la reunión."_s,
                                u"Good morning everyone, let's begin."_s);
    model.conversation().live(true, u"El proyecto avanza según el plan."_s, u"The project is on schedule."_s);
    save(window, folder, prefix + u"two-way"_s);
    SubtitleWindowController subtitles;
    subtitles.show(true);
    subtitles.finish(true, u"Buenos días a todos, empecemos la reunión."_s,
                     u"Good morning everyone, let's begin."_s);
    subtitles.update(true, u"El proyecto avanza según el plan."_s, u"The project is on schedule."_s);
    save(*subtitles.panel(), folder, prefix + u"two-way-subtitles"_s);
}

} // namespace

// The window's General section (own key: the monthly limit, the virtual microphone kept at login), Help and
// about, the notices for a window closed to the tray and a folder no file manager opened, and the first
// panel's Save button with the keyboard, in every interface language at the laptop size.
TEST(Screenshots, DISABLED_GeneralAndHelp) {
    const QString folder = lightShotFolder();
    ASSERT_FALSE(folder.isEmpty()) << "ORVANTA_SCREENSHOT_DIR is not set";
    ManualScheduler scheduler;
    QCoreApplication::setApplicationVersion(u"0.1.0"_s);
    for (const UILang lang : UILang::allCases()) {
        UILang::setCurrent(lang);
        const QString suffix = u'-' + lang.rawValue();
        for (const QString& key : {u"lang_mine"_s, u"lang_theirs"_s, u"OrvantaMain2"_s,
                                   u"orvanta.window.closedToTrayTold"_s, AccessSetup::kWayKey})
            Settings::remove(key);
        Api api;
        OwnKeyMode ownKey(api);
        AppModel model(api, ownKey);
        model.access().setWay(AccessSetup::Way::ownKey);
        MainWindowController window(model);
        window.resize(1040, 704);
        window.show();
        window.view()->findChild<QPushButton*>(u"saveKeyButton"_s)->setFocus();
        save(window, folder, u"ux-first-panel-save-focus"_s + suffix);

        model.setMine(u"en"_s);
        model.setTheirs(u"es"_s);
        model.setVirtualMicInstalled(true);
        ownKey.start({.gemini = u"gemini-test-key"_s});
        model.access().setUsage(
            Api::Profile::Usage{.secondsToday = 754, .secondsThisMonth = 3725, .monthlyLimitMinutes = 60});
        model.audio().setVirtualMicrophoneKeptIn(u"/home/ana/.config/pulse/orvanta-virtual-audio.pa"_s);
        model.setLoggedIn(true);
        for (int round = 0; round < 5; ++round)
            QApplication::processEvents();
        auto* column = window.view()->setupPanel()->findChild<QScrollArea*>();
        column->verticalScrollBar()->setValue(column->verticalScrollBar()->maximum());
        save(window, folder, u"ux-general-own-key"_s + suffix);
        column->verticalScrollBar()->setValue(0);
        save(window, folder, u"ux-languages-and-levels"_s + suffix);

        window.view()->findChild<QPushButton*>(u"helpAboutButton"_s)->click();
        auto* about = window.findChild<QDialog*>(u"aboutDialog"_s);
        ASSERT_NE(about, nullptr);
        save(*about, folder, u"ux-help-about"_s + suffix);
        about->close();

        FolderNotice::show(&window, u"/home/ana/Documents/Orvanta"_s);
        auto* notice = window.findChild<QMessageBox*>(u"folderNotice"_s);
        ASSERT_NE(notice, nullptr);
        save(*notice, folder, u"ux-folder-not-opened"_s + suffix);
        notice->close();

        window.close();
        auto* tray = window.findChild<QMessageBox*>(u"closedToTrayNotice"_s);
        ASSERT_NE(tray, nullptr);
        save(*tray, folder, u"ux-closed-to-tray"_s + suffix);
        tray->close();
    }
    UILang::setCurrent(UILang::en);
    Settings::remove(u"orvanta.window.closedToTrayTold"_s);
    Settings::remove(AccessSetup::kWayKey);
}

#include "MainWindow/MainView.h"
#include "MainWindow/MainWindowController.h"
#include "control/AppModel.h"
#include "services/Credentials.h"
#include "services/OwnKeyMode.h"
#include "support/Localization.h"
#include "support/Settings.h"

#include <QApplication>
#include <QDir>
#include <QLabel>

#include <ManualScheduler.h>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

void settle() {
    for (int round = 0; round < 5; ++round)
        QApplication::processEvents();
}

// The whole text of a wrapping label is inside its rectangle.
bool showsAllOf(const QLabel* label) {
    return label->isVisible() && label->height() >= label->heightForWidth(label->width());
}

} // namespace

// In two-way the conversation header carries the headphone tip and the microphone hint; at the default
// window size each must be readable whole, in every interface language. With ORVANTA_SCREENSHOT_DIR set the
// window is also saved per language, to be looked at.
TEST(TwoWayHints, EachHintIsReadableInEveryLanguage) {
    ManualScheduler scheduler;
    Settings::remove(u"OrvantaMain2"_s);
    Credentials::clear();
    Api api;
    OwnKeyMode ownKey(api);
    AppModel model(api, ownKey);
    model.setTwoWay(true);
    model.setVirtualMicInstalled(true);
    model.setEmail(u"ana@example.com"_s);
    model.setLoggedIn(true);
    MainWindowController window(model);
    window.resize(1040, 720);
    window.show();
    const QString folder = qEnvironmentVariable("ORVANTA_SCREENSHOT_DIR");
    for (const UILang lang : UILang::allCases()) {
        SCOPED_TRACE(lang.rawValue().toStdString());
        model.setUiLang(lang);
        settle();
        const auto* headset = window.view()->findChild<QLabel*>(u"headsetTip"_s);
        const auto* mic = window.view()->findChild<QLabel*>(u"micHint"_s);
        ASSERT_NE(headset, nullptr);
        ASSERT_NE(mic, nullptr);
        EXPECT_EQ(headset->text(), L(u"headset_tip"));
        EXPECT_EQ(mic->text(), L(u"mic_hint"));
        EXPECT_TRUE(showsAllOf(headset));
        EXPECT_TRUE(showsAllOf(mic));
        EXPECT_FALSE(headset->geometry().intersects(mic->geometry()));
        if (!folder.isEmpty()) {
            ASSERT_TRUE(QDir().mkpath(folder));
            EXPECT_TRUE(window.grab().save(folder + u"/two-way-"_s + lang.rawValue() + u".png"_s));
        }
    }
    UILang::setCurrent(UILang::en);
}

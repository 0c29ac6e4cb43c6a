/*
 * Puts AudioControls on top of a live AppModel and checks the binding both ways: a slider, picker
 * or button used by hand must reach model.audio(), and a change made in the model must show in the
 * widgets. Each test builds Api, OwnKeyMode and AppModel in that order, since each is constructed
 * from the one before, and then finds the child widgets by object name, so renaming one in
 * AudioControls breaks the lookup here. Stored settings outlast a single test, so the fixture
 * clears them first.
 */
#include "MainWindow/AudioControls.h"

#include "control/AppModel.h"
#include "services/OwnKeyMode.h"
#include "support/Localization.h"
#include "support/Settings.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class AudioControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Settings stay stored from one test to the next; without this a volume or device chosen
        // in one would be the starting value of another.
        for (const QString& key : {u"translation_volume"_s, u"original_level"_s, u"output_device"_s,
                                   u"microphone_device"_s, u"output_on_speakers/default"_s})
            Settings::remove(key);
    }
};

// The wheel over a slider without the focus is left to the column around it (an ignored wheel event goes on
// to the parents, the scroll area); with the focus it moves the slider.
TEST_F(AudioControlsTest, TheWheelMovesASliderOnlyWhileItHasFocus) {
    Api api;
    OwnKeyMode ownKey(api);
    AppModel model(api, ownKey);
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* first = new QSlider(Qt::Horizontal);
    column->addWidget(first);
    auto* controls = new AudioControls(model);
    column->addWidget(controls);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Another widget takes the focus first, so the volume slider is known to start without it.
    first->setFocus();
    auto* slider = controls->findChild<QSlider*>(u"volumeSlider"_s);
    ASSERT_FALSE(slider->hasFocus());
    const int volume = slider->value();
    const auto wheel = [&] {
        const QPointF at = QPointF(slider->rect().center());
        // An angle delta of -120 is one notch of an ordinary wheel, turned towards the user.
        // sendEvent delivers at once, so the accepted flag can be read right after it.
        QWheelEvent event(at, slider->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(slider, &event);
        return event.isAccepted();
    };
    EXPECT_FALSE(wheel());
    EXPECT_EQ(slider->value(), volume);

    slider->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return slider->hasFocus(); }));
    EXPECT_TRUE(wheel());
    EXPECT_NE(slider->value(), volume);
}

TEST_F(AudioControlsTest, LevelsShowTheirValuesAndPickersOfferTheSystemDefaultFirst) {
    Api api;
    OwnKeyMode ownKey(api);
    AppModel model(api, ownKey);
    // Each device is an id and a label; the id is what setOutputDevice takes and what the picker
    // keeps as item data.
    model.audio().setOutputDevices({{u"usb"_s, u"USB Headset"_s}});
    AudioControls controls(model);
    auto* translation = controls.findChild<QSlider*>(u"volumeSlider"_s);
    auto* original = controls.findChild<QSlider*>(u"originalSlider"_s);
    translation->setValue(150);
    original->setValue(30);
    // The volume slider counts in percent while the model keeps a factor, so 150 becomes 1.5; the
    // original level is a percentage on both sides, 30 for 30.
    EXPECT_DOUBLE_EQ(model.audio().translationVolume(), 1.5);
    EXPECT_EQ(model.audio().originalLevel(), 30);
    QStringList shown;
    for (QLabel* label : controls.findChildren<QLabel*>())
        shown << label->text();
    EXPECT_TRUE(shown.contains(u"150 %"_s)) << shown.join(u" | "_s).toStdString();
    EXPECT_TRUE(shown.contains(u"30 %"_s)) << shown.join(u" | "_s).toStdString();

    auto* output = controls.findChild<QComboBox*>(u"outputPicker"_s);
    ASSERT_EQ(output->count(), 2);
    EXPECT_EQ(output->itemText(0), L(u"system_default"));
    EXPECT_EQ(output->currentIndex(), 0);
    model.audio().setOutputDevice(u"usb"_s);
    EXPECT_EQ(output->currentIndex(), 1);
    // A chosen device that is away stays shown as chosen.
    model.audio().setOutputDevices({});
    // The device list is now empty, yet the picker must still have a current entry whose data is
    // the chosen id; falling back to the first entry would hide the stored choice.
    EXPECT_EQ(output->currentData().toString(), u"usb"_s);
}

TEST_F(AudioControlsTest, MetersShowOnlyWhileRunningAndTheVirtualMicrophoneOfferOnlyWithoutOne) {
    Api api;
    OwnKeyMode ownKey(api);
    AppModel model(api, ownKey);
    AudioControls controls(model);
    controls.show();
    auto* inbound = controls.findChild<QProgressBar*>(u"inboundMeter"_s);
    auto* create = controls.findChild<QPushButton*>(u"createVirtualMicButton"_s);
    EXPECT_FALSE(inbound->isVisibleTo(&controls));
    EXPECT_TRUE(create->isVisibleTo(&controls));
    int requests = 0;
    QObject::connect(&model.audio(), &AudioSettings::virtualMicrophoneRequested, [&] { ++requests; });
    create->click();
    EXPECT_EQ(requests, 1);
    model.setVirtualMicInstalled(true);
    EXPECT_FALSE(create->isVisibleTo(&controls));

    float level = 0.5f;
    // The first reader feeds the inbound meter, where a level of 0.5 shows as 50. The meter picks
    // it up in its own time, so the check waits instead of reading once.
    model.audio().setLevelReaders([&] { return level; }, [] { return 0.0f; });
    model.setMode(Mode::listenOnly);
    EXPECT_TRUE(inbound->isVisibleTo(&controls));
    EXPECT_TRUE(QTest::qWaitFor([&] { return inbound->value() == 50; }));
}

// Beside the output: Headphones or Speakers, and in two-way what the choice does, whole in every language at
// the settings column's width. With ORVANTA_SCREENSHOT_DIR set each language is saved, to be looked at.
TEST_F(AudioControlsTest, TheHeadphonesOrSpeakersChoiceSaysWhatItDoes) {
    Api api;
    OwnKeyMode ownKey(api);
    AppModel model(api, ownKey);
    model.setVirtualMicInstalled(true);
    AudioControls controls(model);
    controls.setFixedWidth(310);
    controls.show();
    auto* listening = controls.findChild<QComboBox*>(u"listeningPicker"_s);
    auto* hint = controls.findChild<QLabel*>(u"listeningHint"_s);
    ASSERT_NE(listening, nullptr);
    ASSERT_NE(hint, nullptr);
    EXPECT_FALSE(hint->isVisibleTo(&controls)) << "listening only: the microphone is not used";
    model.setTwoWay(true);
    EXPECT_EQ(listening->currentText(), L(u"listening_headphones"));
    // QComboBox emits activated only when the user picks an entry, not from setCurrentIndex, so
    // the signal is emitted by hand to stand for choosing Speakers, entry 1.
    Q_EMIT listening->activated(1);
    EXPECT_TRUE(model.audio().onSpeakers());
    const QString folder = qEnvironmentVariable("ORVANTA_SCREENSHOT_DIR");
    for (const UILang lang : UILang::allCases()) {
        SCOPED_TRACE(lang.rawValue().toStdString());
        model.setUiLang(lang);
        // New controls are built for each language on the same model, so they must come up with
        // Speakers already chosen and their texts in that language.
        AudioControls shown(model);
        shown.setFixedWidth(310);
        shown.show();
        QApplication::processEvents();
        auto* picker = shown.findChild<QComboBox*>(u"listeningPicker"_s);
        auto* text = shown.findChild<QLabel*>(u"listeningHint"_s);
        EXPECT_EQ(picker->currentText(), L(u"listening_speakers"));
        EXPECT_EQ(text->text(), L(u"listening_speakers_hint"));
        EXPECT_TRUE(text->isVisible());
        EXPECT_GE(text->height(), text->heightForWidth(text->width()));
        EXPECT_LE(picker->geometry().right(), shown.width());
        if (!folder.isEmpty()) {
            ASSERT_TRUE(QDir().mkpath(folder));
            EXPECT_TRUE(shown.grab().save(folder + u"/listening-"_s + lang.rawValue() + u".png"_s));
        }
    }
    // The loop leaves the last language set. English comes back before the model changes again,
    // because the hint is compared with a text looked up in the current language.
    UILang::setCurrent(UILang::en);
    model.audio().setOnSpeakers(false);
    EXPECT_EQ(hint->text(), L(u"listening_headphones_hint"));
    EXPECT_EQ(listening->currentIndex(), 0);
}

} // namespace

// Both levels on one scale: at each width, "100 %" puts both handles at the same place, and each slider's
// other values keep their proportion.
TEST_F(AudioControlsTest, TheSameLevelSitsAtTheSamePlaceOnBothSliders) {
    Api api;
    OwnKeyMode ownKey(api);
    AppModel model(api, ownKey);
    // Asks the style where it puts the handle, and gives the centre's x in window coordinates so
    // that sliders in different containers can be compared.
    const auto handleCentre = [](const QSlider* slider) {
        QStyleOptionSlider option;
        // initFrom fills in only what every widget has. The slider's range and position must be
        // copied by hand, or the style would place the handle for an empty range.
        option.initFrom(slider);
        option.orientation = slider->orientation();
        option.minimum = slider->minimum();
        option.maximum = slider->maximum();
        option.sliderPosition = slider->sliderPosition();
        option.sliderValue = slider->value();
        const QRect handle =
            slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
        return slider->mapTo(slider->window(), handle.center()).x();
    };
    for (const int width : {324, 480}) {
        SCOPED_TRACE(width);
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* controls = new AudioControls(model);
        column->addWidget(controls);
        window.resize(width, 400);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        auto* translation = controls->findChild<QSlider*>(u"volumeSlider"_s);
        auto* original = controls->findChild<QSlider*>(u"originalSlider"_s);
        // The volume slider reaches at least 150, as an earlier test shows, so its handle at 100
        // is short of its end. One pixel of difference is allowed for rounding.
        for (const int level : {0, 50, 100}) {
            translation->setValue(level);
            original->setValue(level);
            EXPECT_NEAR(handleCentre(translation), handleCentre(original), 1) << level;
        }
        EXPECT_EQ(translation->x(), original->x());
    }
}

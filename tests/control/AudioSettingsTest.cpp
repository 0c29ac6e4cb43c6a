#include "control/AudioSettings.h"

#include "support/Settings.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class AudioSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const QString& key : {u"output_device"_s, u"output_on_speakers/default"_s,
                                   u"output_on_speakers/laptop"_s, u"output_on_speakers/usb"_s})
            Settings::remove(key);
    }
};

// Until the user chooses, the server's word on the output in use decides; a choice is kept for its own
// output only, and comes back with it, also in the next run.
TEST_F(AudioSettingsTest, HeadphonesOrSpeakersIsRememberedPerOutput) {
    AudioSettings audio;
    int chosen = 0;
    QObject::connect(&audio, &AudioSettings::speakersChosen, [&] { ++chosen; });
    EXPECT_FALSE(audio.onSpeakers());
    audio.setOutputOnLoudspeakers(true);
    EXPECT_TRUE(audio.onSpeakers());
    EXPECT_EQ(chosen, 1);

    audio.setOutputDevice(u"laptop"_s);
    audio.setOnSpeakers(false);
    EXPECT_FALSE(audio.onSpeakers());
    EXPECT_EQ(chosen, 2);
    // The server's guess no longer overrides the choice.
    audio.setOutputOnLoudspeakers(false);
    audio.setOutputOnLoudspeakers(true);
    EXPECT_FALSE(audio.onSpeakers());
    EXPECT_EQ(chosen, 2);

    audio.setOutputDevice(u"usb"_s);
    EXPECT_TRUE(audio.onSpeakers()) << "no choice for this output: the guess";
    EXPECT_EQ(chosen, 3);
    audio.setOutputDevice(u"laptop"_s);
    EXPECT_FALSE(audio.onSpeakers());
    EXPECT_EQ(chosen, 4);

    AudioSettings next;
    EXPECT_EQ(next.outputDevice(), u"laptop"_s);
    EXPECT_FALSE(next.onSpeakers());
}

// Choosing what is already in effect stores it but says nothing, so nothing reopens the microphone.
TEST_F(AudioSettingsTest, TheSameChoiceAgainSignalsNothing) {
    AudioSettings audio;
    int chosen = 0;
    int changed = 0;
    QObject::connect(&audio, &AudioSettings::speakersChosen, [&] { ++chosen; });
    QObject::connect(&audio, &AudioSettings::changed, [&] { ++changed; });
    audio.setOnSpeakers(false);
    audio.setOutputOnLoudspeakers(true);
    EXPECT_FALSE(audio.onSpeakers());
    EXPECT_EQ(chosen, 0);
    EXPECT_EQ(changed, 0);
}

} // namespace

#include "control/AudioSettings.h"

#include "support/Settings.h"

#include <gtest/gtest.h>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

class AudioSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const QString& key :
             {u"output_device"_s, u"output_on_speakers/default"_s, u"output_on_speakers/laptop"_s,
              u"output_on_speakers/usb"_s, u"translation_volume"_s, u"mute_original"_s, u"original_level"_s})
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

// The volume and the original's mute and level are kept for the next run and each announces itself once;
// a hand-edited or damaged volume never plays the translation louder than the slider's maximum.
TEST_F(AudioSettingsTest, LevelsAreKeptAndAnnouncedOnce) {
    {
        AudioSettings audio;
        EXPECT_DOUBLE_EQ(audio.translationVolume(), 1.0);
        EXPECT_FALSE(audio.muteOriginal());
        QStringList heard;
        QObject::connect(&audio, &AudioSettings::volumeChosen, [&] { heard << u"volume"_s; });
        QObject::connect(&audio, &AudioSettings::originalChosen, [&] { heard << u"original"_s; });
        QObject::connect(&audio, &AudioSettings::changed, [&] { heard << u"changed"_s; });
        audio.setTranslationVolume(1.5);
        audio.setTranslationVolume(1.5);
        audio.setMuteOriginal(true);
        audio.setMuteOriginal(true);
        audio.setOriginalLevel(40);
        EXPECT_EQ(heard, (QStringList{u"changed"_s, u"volume"_s, u"changed"_s, u"original"_s, u"changed"_s,
                                      u"original"_s}));
        audio.setTranslationVolume(9.0);
        EXPECT_DOUBLE_EQ(audio.translationVolume(), AudioSettings::kMaxTranslationVolume);
        audio.setTranslationVolume(1.5);
    }
    const AudioSettings next;
    EXPECT_DOUBLE_EQ(next.translationVolume(), 1.5);
    EXPECT_TRUE(next.muteOriginal());
    EXPECT_EQ(next.originalLevel(), 40);

    struct Case {
        const char* name;
        QVariant storedVolume;
        double volume;
        QVariant storedMute;
        bool mute;
    };
    const Case cases[] = {
        {"negative", -3.0, 0.0, false, false},
        {"fifty", 50, 2.0, true, true},
        {"just above", 2.01, 2.0, 1, false},
        {"top", 2.0, 2.0, u"true"_s, false},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), 1.0, 0.0, false},
        {"infinite", std::numeric_limits<double>::infinity(), 1.0, QVariant(), false},
        {"a string", u"50"_s, 1.0, QVariant(), false},
        {"not a number at all", false, 1.0, QVariant(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings::set(u"translation_volume"_s, c.storedVolume);
        if (c.storedMute.isValid())
            Settings::set(u"mute_original"_s, c.storedMute);
        else
            Settings::remove(u"mute_original"_s);
        const AudioSettings audio;
        EXPECT_DOUBLE_EQ(audio.translationVolume(), c.volume);
        EXPECT_EQ(audio.muteOriginal(), c.mute);
    }
}

} // namespace

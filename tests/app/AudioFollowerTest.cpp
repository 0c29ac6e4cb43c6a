/*
 * Sets the translation volume in the model and reads it back from the headphone output, which is
 * opened on a test sound server halfway through. The value travels from the model through the
 * follower to the monitor; the test sets nothing on the monitor itself.
 */
#include "main/AudioFollower.h"

#include "AgentRig.h"
#include "SoundServer.h"
#include "audio/CaptureHostFeed.h"
#include "audio/MicrophoneUplink.h"
#include "audio/MonitorOutput.h"
#include "support/Settings.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// The translation volume has one way to the headphones: chosen before anything plays, the output that a
// start opens later already plays at it; a change follows at once.
TEST(AudioFollower, TheChosenVolumeReachesTheHeadphonesBeforeAndAfterTheyOpen) {
    const SoundServer server;
    ASSERT_TRUE(server.error().isEmpty()) << server.error().toStdString();
    // Removed before the rig is built, so that a volume stored earlier cannot be what the model
    // starts with.
    Settings::remove(u"translation_volume"_s);
    AgentRig rig;
    rig.model.audio().setTranslationVolume(0.4);
    MonitorOutput monitor;
    MicrophoneUplink microphone;
    CaptureHostFeed captureFeed(rig.capture);
    // Built after 0.4 was chosen: the first check passes only if the follower also hands on the
    // value it finds, not just later changes.
    const AudioFollower follower({.agent = *rig.agent,
                                  .model = rig.model,
                                  .translator = *rig.translator,
                                  .capture = rig.capture,
                                  .captureFeed = captureFeed,
                                  .router = rig.router,
                                  .monitor = monitor,
                                  .microphone = microphone,
                                  .deviceProbe = rig.deviceProbe});
    EXPECT_FLOAT_EQ(monitor.volume(), 0.4f);
    ASSERT_EQ(monitor.start(24000), std::nullopt);
    EXPECT_FLOAT_EQ(monitor.volume(), 0.4f);
    // A value above 1 also shows that nothing on the way cuts the volume off at full scale.
    rig.model.audio().setTranslationVolume(1.5);
    EXPECT_FLOAT_EQ(monitor.volume(), 1.5f);
    monitor.stop();
    Settings::remove(u"translation_volume"_s);
}

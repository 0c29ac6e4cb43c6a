#include "main/VirtualDeviceProbe.h"

#include <QSignalSpy>

#include <atomic>
#include <gtest/gtest.h>
#include <semaphore>

// The look-up runs away from the caller, who never waits for the sound server; requests made meanwhile
// are served by exactly one more look-up.
TEST(VirtualDeviceProbe, LooksUpAwayFromTheCallerAndCoalescesRequests) {
    std::counting_semaphore<8> release(0);
    std::atomic<int> lookups{0};
    std::atomic<bool> present{false};
    VirtualDeviceProbe probe([&] {
        ++lookups;
        release.acquire();
        return present.load();
    });
    QSignalSpy answers(&probe, &VirtualDeviceProbe::answered);

    probe.request();
    // The look-up is held up like a sound server that does not answer, yet every request returns at once.
    for (int i = 0; i < 5; ++i)
        probe.request();
    EXPECT_TRUE(probe.isRunning());
    present = true;
    release.release(2);
    while (answers.size() < 2)
        ASSERT_TRUE(answers.wait(5000));
    EXPECT_EQ(lookups.load(), 2);
    ASSERT_EQ(answers.size(), 2);
    EXPECT_TRUE(answers.at(1).at(0).toBool());
}

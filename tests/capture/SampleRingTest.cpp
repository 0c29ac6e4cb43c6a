#include "SampleRing.h"

#include <gtest/gtest.h>
#include <numeric>
#include <thread>

namespace {

std::vector<float> counting(std::int64_t from, std::int64_t count) {
    std::vector<float> samples(static_cast<std::size_t>(count));
    std::iota(samples.begin(), samples.end(), static_cast<float>(from));
    return samples;
}

TEST(SampleRing, OverflowDropsTheOldestAndKeepsTheNewest) {
    SampleRing ring;
    const auto first = counting(0, 191500);
    ring.write(first.data(), 191500);
    const auto second = counting(191500, 1000);
    ring.write(second.data(), 1000);
    EXPECT_EQ(ring.overruns(), 1);
    EXPECT_EQ(ring.unread(), SampleRing::kCapacity);
    const auto block = ring.read(4096);
    ASSERT_TRUE(block);
    EXPECT_EQ(block->front(), 500.0f) << "the next read starts at the 501st unread sample";
}

TEST(SampleRing, StoppedRingHandsOutWhatItHoldsThenNothing) {
    SampleRing ring;
    const auto samples = counting(0, 5000);
    ring.write(samples.data(), 5000);
    ring.stop();
    const std::vector<std::size_t> expected{4096, 904};
    for (const std::size_t size : expected) {
        const auto block = ring.read(4096);
        ASSERT_TRUE(block);
        EXPECT_EQ(block->size(), size);
    }
    EXPECT_FALSE(ring.read(4096));
}

TEST(SampleRing, EmptyReadWaitsForTheNextWrite) {
    SampleRing ring;
    std::thread writer([&] {
        const auto samples = counting(7, 3);
        ring.write(samples.data(), 3);
    });
    const auto block = ring.read(4096);
    writer.join();
    ASSERT_TRUE(block);
    EXPECT_EQ(*block, (std::vector<float>{7, 8, 9}));
}

} // namespace

#include "audio/AudioRing.h"

#include <atomic>
#include <gtest/gtest.h>
#include <numeric>
#include <thread>
#include <vector>

namespace {

std::vector<float> counting(float first, qint64 count) {
    std::vector<float> values(static_cast<size_t>(count));
    std::iota(values.begin(), values.end(), first);
    return values;
}

std::vector<float> readAll(AudioRing& ring, qint64 count) {
    std::vector<float> out(static_cast<size_t>(count), -1.0f);
    ring.read(out.data(), count);
    return out;
}

struct RingCase {
    const char* name;
    qint64 capacity;
    std::vector<std::vector<float>> writes;
    bool clearAfterWrites;
    std::vector<float> writeAfterClear;
    qint64 readCount;
    std::vector<float> expected;
    qint64 leftAfterRead;
};

class AudioRingCases : public testing::TestWithParam<RingCase> {};

TEST_P(AudioRingCases, ReadsWhatTheRuleSays) {
    const RingCase& c = GetParam();
    AudioRing ring(c.capacity);
    for (const auto& block : c.writes)
        ring.write(block.data(), qint64(block.size()));
    if (c.clearAfterWrites)
        ring.clear();
    ring.write(c.writeAfterClear.data(), qint64(c.writeAfterClear.size()));
    EXPECT_EQ(readAll(ring, c.readCount), c.expected);
    EXPECT_EQ(ring.available(), c.leftAfterRead);
}

INSTANTIATE_TEST_SUITE_P(
    Ring, AudioRingCases,
    testing::Values(
        // 6 held + 4 more in a ring of 8: the 2 oldest go, the rest come back in order.
        RingCase{"OverflowDropsOldest", 8, {counting(1, 6), counting(7, 4)}, false, {}, 8, counting(3, 8), 0},
        RingCase{"ShortReadPadsWithSilence",
                 16,
                 {counting(1, 3)},
                 false,
                 {},
                 10,
                 {1, 2, 3, 0, 0, 0, 0, 0, 0, 0},
                 0},
        RingCase{"EmptyReadIsSilence", 4, {}, false, {}, 3, {0, 0, 0}, 0},
        RingCase{"ClearYieldsSilence", 8, {counting(1, 5)}, true, {}, 4, {0, 0, 0, 0}, 0},
        RingCase{"WriteAfterClearIsReadFirst", 8, {counting(1, 5)}, true, {42, 43}, 3, {42, 43, 0}, 0},
        RingCase{"WrapsAroundTheEnd", 5, {counting(1, 4), counting(5, 3)}, false, {}, 5, counting(3, 5), 0},
        RingCase{"BlockLargerThanRingKeepsItsNewest", 4, {counting(1, 10)}, false, {}, 4, counting(7, 4), 0},
        RingCase{"PartialReadLeavesTheRest", 8, {counting(1, 6)}, false, {}, 2, {1, 2}, 4}),
    [](const testing::TestParamInfo<RingCase>& info) { return std::string(info.param.name); });

TEST(AudioRing, ReadAfterPartialReadContinuesInOrder) {
    AudioRing ring(8);
    const auto first = counting(1, 6);
    ring.write(first.data(), 6);
    EXPECT_EQ(readAll(ring, 4), counting(1, 4));
    const auto second = counting(7, 5);
    ring.write(second.data(), 5);
    EXPECT_EQ(readAll(ring, 7), counting(5, 7));
}

// A producer and a real-time-like consumer on one ring: whatever arrives keeps the stream's order,
// silence only fills the tail of a read, and nothing is torn. Built under ThreadSanitizer as well.
TEST(AudioRing, ProducerAndConsumerThreadsKeepTheStreamInOrder) {
    constexpr qint64 kCapacity = 4096;
    constexpr qint64 kTotal = 2'000'000;
    AudioRing ring(kCapacity);
    std::atomic<bool> producerDone{false};

    std::thread producer([&] {
        std::vector<float> block(1000);
        float next = 1;
        for (qint64 written = 0; written < kTotal;) {
            const qint64 count = std::min<qint64>(97 + written % 701, kTotal - written);
            for (qint64 i = 0; i < count; ++i)
                block[size_t(i)] = next++;
            ring.write(block.data(), count);
            written += count;
        }
        producerDone.store(true);
    });

    bool ordered = true;
    bool silenceOnlyAtTail = true;
    float last = 0;
    qint64 received = 0;
    std::vector<float> buffer(480);
    while (!producerDone.load() || ring.available() > 0) {
        ring.read(buffer.data(), qint64(buffer.size()));
        bool silent = false;
        for (const float value : buffer) {
            if (value == 0) {
                silent = true;
                continue;
            }
            silenceOnlyAtTail = silenceOnlyAtTail && !silent;
            ordered = ordered && value > last;
            last = value;
            ++received;
        }
    }
    producer.join();
    EXPECT_TRUE(ordered);
    EXPECT_TRUE(silenceOnlyAtTail);
    EXPECT_GT(received, 0);
    EXPECT_EQ(last, float(kTotal)) << "the newest sample is never dropped";
}

} // namespace

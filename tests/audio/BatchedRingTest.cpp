#include "audio/BatchedRing.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// 10 ms at 48 kHz, and the microphone's largest conversion block.
constexpr qint64 kLeast = 480;
constexpr qint64 kMost = 1024;

struct BatchCase {
    const char* name;
    qint64 least;
    std::vector<qint64> writes; // frames per record callback, cycled
    qint64 totalFrames;
    int readEvery; // the reader wakes at every n-th signal (1: at once, the most crumbs)
};

class BatchedRingCases : public testing::TestWithParam<BatchCase> {};

// Every piece is at least the least and at most the most, the pieces are the input in order, and what is
// left after a read is less than a piece.
TEST_P(BatchedRingCases, PiecesOfAtLeastTheLeastAndNothingLost) {
    const BatchCase& c = GetParam();
    BatchedRing ring(48000, c.least, kMost);
    std::vector<float> taken;
    int signals = 0;
    const auto read = [&] {
        ring.read([&](const float* samples, qint64 frames) {
            EXPECT_GE(frames, c.least);
            EXPECT_LE(frames, std::max(kMost, 2 * c.least));
            taken.insert(taken.end(), samples, samples + frames);
        });
        EXPECT_LT(ring.available(), c.least);
    };
    std::vector<float> block;
    float next = 0;
    for (qint64 written = 0, i = 0; written < c.totalFrames; ++i) {
        block.resize(size_t(c.writes[size_t(i) % c.writes.size()]));
        for (float& value : block)
            value = next++;
        written += qint64(block.size());
        const bool due = ring.write(block.data(), qint64(block.size()));
        EXPECT_EQ(due, ring.available() >= c.least);
        if (due && ++signals % c.readEvery == 0)
            read();
    }
    read();
    ASSERT_EQ(qint64(taken.size()) + ring.available(), qint64(next));
    for (size_t i = 0; i < taken.size(); ++i)
        ASSERT_EQ(taken[i], float(i)) << "sample " << i;
}

INSTANTIATE_TEST_SUITE_P(Batches, BatchedRingCases,
                         testing::Values(
                             // A device another program drives with a 10 ms buffer: 7 frames per callback.
                             BatchCase{"Crumbs", kLeast, {7}, 48000, 1},
                             BatchCase{"CrumbsReaderLate", kLeast, {7, 9, 3}, 48000, 40},
                             BatchCase{"TwentyMillisecondFragments", kLeast, {960}, 48000, 1},
                             BatchCase{"JustUnderAndOver", kLeast, {479, 481, 1, 959}, 48000, 1},
                             // A backlog larger than a piece goes in even pieces, none short.
                             BatchCase{"Backlog", kLeast, {1025, 3000, 7}, 48000, 3},
                             // 96 kHz: 10 ms is 960 frames, closer to the most than half.
                             BatchCase{"LeastOverHalfTheMost", 960, {7, 2000}, 96000, 2}),
                         [](const testing::TestParamInfo<BatchCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace

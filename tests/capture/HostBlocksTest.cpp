// What the capture host writes and how it mixes: block sizes, no sample lost across blocks, a reader that
// stalls or goes away, streams that stall or join late, channel averaging, and where the journal of moved
// streams may live.
#include "audio-host/CaptureSinkJournal.h"
#include "audio-host/PcmBlocks.h"
#include "audio-host/PcmPipe.h"
#include "audio-host/StreamMixer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <numeric>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

struct BlockCase {
    const char* name;
    std::size_t minSamples;          // 10 ms at the output rate
    std::vector<std::size_t> chunks; // converted samples arriving, in order
    std::vector<bool> trickle;       // per chunk: the batch came out short (flush what waits)
};

class HostBlocks : public testing::TestWithParam<BlockCase> {};

// Every block is one atomic pipe write, at least 10 ms unless flushed, and the blocks together are the
// input exactly: nothing waits once flushed.
TEST_P(HostBlocks, AtomicBlocksAndNothingLost) {
    const BlockCase& c = GetParam();
    PcmBlocks blocks(c.minSamples);
    std::vector<std::int16_t> written;
    std::int16_t next = 0;
    std::size_t total = 0;
    for (std::size_t i = 0; i < c.chunks.size(); ++i) {
        std::vector<std::int16_t> chunk(c.chunks[i]);
        std::iota(chunk.begin(), chunk.end(), next);
        next = static_cast<std::int16_t>(next + static_cast<std::int16_t>(chunk.size()));
        total += chunk.size();
        blocks.append(chunk.data(), chunk.size());
        const bool flush = i < c.trickle.size() && c.trickle[i];
        while (const auto block = blocks.next(flush)) {
            EXPECT_LE(block->size() * 2, 4096u) << "larger than one atomic pipe write";
            if (!flush) {
                EXPECT_GE(block->size(), c.minSamples);
            }
            written.insert(written.end(), block->begin(), block->end());
        }
    }
    ASSERT_EQ(written.size() + blocks.waiting(), total);
    if (!c.trickle.empty() && c.trickle.back()) {
        EXPECT_EQ(blocks.waiting(), 0u);
    }
    for (std::size_t i = 0; i < written.size(); ++i)
        ASSERT_EQ(written[i], static_cast<std::int16_t>(i)) << "sample " << i;
}

INSTANTIATE_TEST_SUITE_P(Cases, HostBlocks,
                         testing::Values(
                             // 10 ms player on PulseAudio: about 28 samples per wake-up.
                             BlockCase{"TinyChunks", 240, std::vector<std::size_t>(200, 28), {}},
                             BlockCase{"SteadyTenMilliseconds", 240, std::vector<std::size_t>(50, 240), {}},
                             BlockCase{"ConverterJitter", 240, {239, 241, 240, 239, 240, 241, 1, 479}, {}},
                             BlockCase{"LargeBacklog", 240, {20000, 7}, {}},
                             BlockCase{"TrickleIsFlushed", 240, {100, 50, 7}, {true, true, true}},
                             BlockCase{"OddRemainderGoesOut", 240, {241, 242, 244}, {false, false, true}},
                             BlockCase{"SixteenKilohertz", 160, {159, 161, 1, 3000}, {}}),
                         [](const testing::TestParamInfo<BlockCase>& info) {
                             return std::string(info.param.name);
                         });

// A pipe of 16 blocks' room, read from its own end without waiting.
class StalledReader {
public:
    StalledReader() {
        EXPECT_EQ(::pipe2(m_ends, O_CLOEXEC), 0);
        EXPECT_EQ(::fcntl(m_ends[0], F_SETPIPE_SZ, 65536), 65536);
        ::fcntl(m_ends[0], F_SETFL, O_NONBLOCK);
    }
    ~StalledReader() {
        closeReadEnd();
        ::close(m_ends[1]);
    }
    int writeEnd() const { return m_ends[1]; }
    void closeReadEnd() {
        if (m_ends[0] >= 0)
            ::close(m_ends[0]);
        m_ends[0] = -1;
    }
    // Everything waiting in the pipe, as the numbers of the blocks (each block's samples all carry it).
    std::vector<int> drain() {
        std::vector<int> blocks;
        std::int16_t block[PcmBlocks::kMaxSamples];
        while (::read(m_ends[0], block, sizeof block) == static_cast<ssize_t>(sizeof block))
            blocks.push_back(block[0]);
        return blocks;
    }

private:
    int m_ends[2] = {-1, -1};
};

struct StallCase {
    const char* name;
    int blocksWhileStalled;
    bool dropsSome;
};

class ReaderStall : public testing::TestWithParam<StallCase> {};

// Writes never wait for the reader: blocks it has no room for wait and follow in order once it reads
// again; a stall longer than the backlog loses the oldest waiting blocks, never a block's part.
TEST_P(ReaderStall, WritesGoOnAndArriveInOrder) {
    StalledReader reader;
    PcmPipe pipe(reader.writeEnd(), 24000);
    int next = 0;
    const auto writeNext = [&] {
        return pipe.write(
            std::vector<std::int16_t>(PcmBlocks::kMaxSamples, static_cast<std::int16_t>(next++)));
    };
    for (int i = 0; i < GetParam().blocksWhileStalled; ++i)
        ASSERT_TRUE(writeNext());
    EXPECT_LE(pipe.backlogSamples(), pipe.backlogLimitSamples());
    EXPECT_EQ(pipe.droppedBlocks() > 0, GetParam().dropsSome);
    std::vector<int> received;
    while (pipe.backlogSamples() > 0) {
        const std::vector<int> read = reader.drain();
        received.insert(received.end(), read.begin(), read.end());
        ASSERT_TRUE(writeNext());
    }
    const std::vector<int> rest = reader.drain();
    received.insert(received.end(), rest.begin(), rest.end());
    EXPECT_EQ(static_cast<std::int64_t>(received.size()) + pipe.droppedBlocks(), next);
    EXPECT_TRUE(std::is_sorted(received.begin(), received.end()));
    EXPECT_EQ(std::adjacent_find(received.begin(), received.end()), received.end()) << "a block twice";
    EXPECT_EQ(received.back(), next - 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReaderStall,
                         testing::Values(StallCase{"ReaderKeepsUp", 1, false},
                                         StallCase{"ShortStall", 40, false},
                                         StallCase{"LongerThanTheBacklog", 100, true}),
                         [](const testing::TestParamInfo<StallCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(ReaderGone, WritesFailFromThenOn) {
    const auto previous = std::signal(SIGPIPE, SIG_IGN);
    StalledReader reader;
    PcmPipe pipe(reader.writeEnd(), 24000);
    reader.closeReadEnd();
    EXPECT_FALSE(pipe.write(std::vector<std::int16_t>(3)));
    EXPECT_FALSE(pipe.write(std::vector<std::int16_t>(3)));
    std::signal(SIGPIPE, previous);
}

// Event lines on a standard error that shares the pipe (2>&1) must never meet a full non-blocking pipe.
TEST(SharedWithStandardError, PipeStaysBlocking) {
    StalledReader reader;
    const int savedErrors = ::dup(STDERR_FILENO);
    ASSERT_GE(savedErrors, 0);
    ::dup2(reader.writeEnd(), STDERR_FILENO);
    const PcmPipe pipe(reader.writeEnd(), 24000);
    const int flags = ::fcntl(reader.writeEnd(), F_GETFL);
    ::dup2(savedErrors, STDERR_FILENO);
    ::close(savedErrors);
    EXPECT_EQ(flags & O_NONBLOCK, 0);
}

struct Delivery {
    int atMs;
    int stream; // 0 or 1
    std::size_t frames;
    float value; // every sample of the delivery
};

struct MixCase {
    const char* name;
    std::vector<Delivery> deliveries;
    std::vector<std::size_t> handedOut;                // frames per consumer call, in order
    std::vector<std::pair<std::size_t, float>> probes; // mixed sample index → value
};

class Mixer : public testing::TestWithParam<MixCase> {};

TEST_P(Mixer, HandsOutWithoutWaitingLongOnAStream) {
    StreamMixer mixer(10ms);
    const int keys[2] = {0, 1};
    mixer.add(&keys[0]);
    mixer.add(&keys[1]);
    std::vector<std::size_t> handedOut;
    std::vector<float> mixed;
    const auto consumer = [&](const float* samples, std::size_t count) {
        handedOut.push_back(count);
        mixed.insert(mixed.end(), samples, samples + count);
    };
    const StreamMixer::Clock::time_point start;
    for (const Delivery& delivery : GetParam().deliveries) {
        const std::vector<float> samples(delivery.frames, delivery.value);
        mixer.append(&keys[delivery.stream], samples.data(), delivery.frames, 1);
        mixer.mix(consumer, start + std::chrono::milliseconds(delivery.atMs));
    }
    EXPECT_EQ(handedOut, GetParam().handedOut);
    for (const auto& [index, value] : GetParam().probes) {
        ASSERT_LT(index, mixed.size());
        EXPECT_FLOAT_EQ(mixed[index], value) << "sample " << index;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Mixer,
    testing::Values(
        MixCase{"TogetherInStep", {{0, 0, 480, 0.25f}, {0, 1, 480, 0.5f}}, {480}, {{0, 0.75f}}},
        // The second stream never delivers: it is waited for one period, then the first goes alone.
        MixCase{"StalledStreamIsWaitedForOnePeriod",
                {{0, 0, 480, 0.25f}, {10, 0, 480, 0.25f}, {20, 0, 480, 0.25f}, {30, 0, 480, 0.25f}},
                {960, 960},
                {{0, 0.25f}, {1919, 0.25f}}},
        // A stream that was late joins at the current position: its first samples are mixed with the
        // other stream's next ones, not with audio already handed out.
        MixCase{"LateStreamJoinsInStep",
                {{0, 0, 480, 0.25f}, {10, 0, 480, 0.25f}, {15, 1, 480, 0.5f}, {20, 0, 480, 0.25f}},
                {960, 480},
                {{0, 0.25f}, {959, 0.25f}, {960, 0.75f}}},
        // Servers deliver in bunches: a stream several fragments behind for a moment is no stalled stream.
        MixCase{"BunchedDeliveriesStayTogether",
                {{0, 0, 480, 0.25f},
                 {0, 0, 480, 0.25f},
                 {1, 0, 480, 0.25f},
                 {2, 1, 480, 0.5f},
                 {2, 1, 480, 0.5f},
                 {3, 1, 480, 0.5f}},
                {480, 480, 480},
                {{0, 0.75f}, {1439, 0.75f}}},
        MixCase{"SmallJitterIsWaitedFor",
                {{0, 0, 100, 0.25f}, {2, 0, 100, 0.25f}, {4, 1, 300, 0.5f}},
                {200},
                {{0, 0.75f}, {199, 0.75f}}}),
    [](const testing::TestParamInfo<MixCase>& info) { return std::string(info.param.name); });

struct DownmixCase {
    const char* name;
    unsigned channels;
    std::vector<float> frames; // interleaved
    std::vector<float> mono;
};

class Downmix : public testing::TestWithParam<DownmixCase> {};

// Channels are averaged: a tone on both channels keeps its level, one on a single channel halves.
TEST_P(Downmix, AveragesTheChannels) {
    StreamMixer mixer(10ms);
    const int key = 0;
    mixer.add(&key);
    const DownmixCase& c = GetParam();
    mixer.append(&key, c.frames.data(), c.frames.size() / c.channels, c.channels);
    std::vector<float> mono;
    mixer.mix([&](const float* samples, std::size_t count) { mono.assign(samples, samples + count); },
              StreamMixer::Clock::now());
    ASSERT_EQ(mono.size(), c.mono.size());
    for (std::size_t i = 0; i < mono.size(); ++i)
        EXPECT_FLOAT_EQ(mono[i], c.mono[i]);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Downmix,
    testing::Values(DownmixCase{"Mono", 1, {0.5f, -0.9f}, {0.5f, -0.9f}},
                    DownmixCase{"StereoSameSignal", 2, {0.9f, 0.9f, -1.0f, -1.0f}, {0.9f, -1.0f}},
                    DownmixCase{"StereoOneSide", 2, {0.8f, 0.0f}, {0.4f}},
                    DownmixCase{"FourChannels", 4, {1.0f, 0.5f, 0.0f, -0.5f}, {0.25f}}),
    [](const testing::TestParamInfo<DownmixCase>& info) { return std::string(info.param.name); });

// Points XDG_RUNTIME_DIR at a folder while it lives.
class RuntimeFolder {
public:
    explicit RuntimeFolder(const QString& path)
        : m_had(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"))
        , m_previous(qgetenv("XDG_RUNTIME_DIR")) {
        qputenv("XDG_RUNTIME_DIR", path.toLocal8Bit());
    }
    ~RuntimeFolder() {
        if (m_had)
            qputenv("XDG_RUNTIME_DIR", m_previous);
        else
            qunsetenv("XDG_RUNTIME_DIR");
    }

private:
    bool m_had;
    QByteArray m_previous;
};

struct FolderCase {
    const char* name;
    int how; // 0: made by the host, 1: a link to another folder, 2: open to others, 3: another user's
    bool usable;
};

class JournalFolder : public testing::TestWithParam<FolderCase> {};

// The journal lives only in a private folder of this user; a journal file that is a link is never followed.
TEST_P(JournalFolder, IsUsedOnlyWhenPrivate) {
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    const QString folder = runtime.path() + QStringLiteral("/orvanta-audio-host");
    const QString elsewhere = runtime.path() + QStringLiteral("/elsewhere");
    QDir().mkpath(elsewhere);
    const int how = GetParam().how;
    if (how == 1) {
        ASSERT_EQ(::symlink(elsewhere.toLocal8Bit().constData(), folder.toLocal8Bit().constData()), 0);
    }
    if (how == 2) {
        QDir().mkpath(folder);
        ::chmod(folder.toLocal8Bit().constData(), 0777);
    }
    if (how == 3) {
        if (::geteuid() != 0)
            GTEST_SKIP() << "only root can make a folder of another user";
        QDir().mkpath(folder);
        ::chmod(folder.toLocal8Bit().constData(), 0700);
        ASSERT_EQ(::chown(folder.toLocal8Bit().constData(), 65534, 65534), 0);
    }
    RuntimeFolder use(runtime.path());
    const CaptureSinkJournal journal("orvanta_capture_test");
    journal.save({{7, "speakers"}});
    const auto loaded = journal.load();
    EXPECT_EQ(loaded.size(), GetParam().usable ? 1u : 0u);
    EXPECT_TRUE(QDir(elsewhere).isEmpty()) << "written through a link";
    if (GetParam().usable) {
        struct stat status;
        ASSERT_EQ(::stat(folder.toLocal8Bit().constData(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0700u);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, JournalFolder,
                         testing::Values(FolderCase{"MadeByTheHost", 0, true}, FolderCase{"Link", 1, false},
                                         FolderCase{"OpenToOthers", 2, false},
                                         FolderCase{"AnotherUsers", 3, false}),
                         [](const testing::TestParamInfo<FolderCase>& info) {
                             return std::string(info.param.name);
                         });

// A journal file replaced by a link to another file is not read through it.
TEST(JournalFile, LinkIsNotFollowed) {
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    RuntimeFolder use(runtime.path());
    const CaptureSinkJournal journal("orvanta_capture_link");
    journal.save({{1, "speakers"}});
    const QString decoy = runtime.path() + QStringLiteral("/decoy");
    QFile file(decoy);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("3 attacker_sink\n");
    file.close();
    const std::string path = *journal.path();
    ::unlink(path.c_str());
    ASSERT_EQ(::symlink(decoy.toLocal8Bit().constData(), path.c_str()), 0);
    EXPECT_TRUE(journal.load().empty());
}

} // namespace

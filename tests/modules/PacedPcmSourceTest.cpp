// The media stand-in's generated sound: every source makes its 20 ms blocks on the one thread of
// the sound pacer, with its own gate, wave and header, never after it is destroyed, and making
// or ending a source starts no thread.
#include "ProcessThreads.h"

#include "PacedPcmSource.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// What one source handed to its sink, and the times its wave was asked for.
struct Heard
{
    std::mutex mutex;
    std::vector<LoopbackWire::MediaHeader> headers;
    std::vector<QByteArray> blocks;
    std::vector<double> blockStarts;    // the wave's time of each block's first sample
    int rounds = 0;                     // the gate was asked

    int Blocks()
    {
        std::lock_guard lock(mutex);
        return int(blocks.size());
    }
};

std::unique_ptr<PacedPcmSource> MakeSource(std::uint16_t mediaId, Heard &heard,
                                           std::function<bool(int round)> gate = {},
                                           std::function<void()> inSink = {})
{
    auto sampleNo = std::make_shared<std::int64_t>(0);
    return std::make_unique<PacedPcmSource>(
        mediaId,
        [&heard, gate] {
            std::lock_guard lock(heard.mutex);
            return !gate || gate(heard.rounds++);
        },
        [&heard, sampleNo](double t) {
            if ((*sampleNo)++ % (PacedPcmSource::kSampleRate / 50) == 0) {
                std::lock_guard lock(heard.mutex);
                heard.blockStarts.push_back(t);
            }
            return 1000.0;
        },
        [&heard, inSink](const LoopbackWire::MediaHeader &header, const QByteArray &block) {
            if (inSink)
                inSink();
            std::lock_guard lock(heard.mutex);
            heard.headers.push_back(header);
            heard.blocks.push_back(block);
        });
}

// Three sources side by side, one of them gated shut every other round: each sends 20 ms blocks
// with its own header, timestamps that count from its first block, and its wave's time counted
// over the blocks it sent (a closed gate sends nothing and skips no samples).
TEST(PacedPcmSource, EverySourceSendsItsBlocksWithItsHeader)
{
    Heard heard[3];
    std::vector<std::unique_ptr<PacedPcmSource>> sources;
    sources.push_back(MakeSource(1000, heard[0]));
    sources.push_back(MakeSource(1008, heard[1], [](int round) { return round % 2 == 0; }));
    sources.push_back(MakeSource(1016, heard[2]));
    ASSERT_TRUE(TestSupport::WaitFor([&] {
        return heard[0].Blocks() >= 6 && heard[1].Blocks() >= 6 && heard[2].Blocks() >= 6;
    }));
    sources.clear();

    const std::uint16_t ids[3] = {1000, 1008, 1016};
    for (int s = 0; s < 3; ++s) {
        std::lock_guard lock(heard[s].mutex);
        ASSERT_GE(heard[s].headers.size(), 6u);
        EXPECT_EQ(heard[s].headers.front().timestampMs, 0u) << s;
        std::uint32_t last = 0;
        for (std::size_t i = 0; i < heard[s].headers.size(); ++i) {
            const LoopbackWire::MediaHeader &header = heard[s].headers[i];
            EXPECT_EQ(header.mediaId, ids[s]);
            EXPECT_EQ(header.kind, LoopbackWire::MediaPcm);
            EXPECT_EQ(header.width, 1600);      // the rate in tens of hertz
            EXPECT_EQ(header.height, 1);        // mono
            EXPECT_GE(header.timestampMs, last);
            last = header.timestampMs;
            ASSERT_EQ(heard[s].blocks[i].size(), 640);
            EXPECT_EQ(std::uint8_t(heard[s].blocks[i][0]), 1000 & 0xFF);
            EXPECT_EQ(std::uint8_t(heard[s].blocks[i][1]), 1000 >> 8);
            EXPECT_DOUBLE_EQ(heard[s].blockStarts[i], 0.02 * double(i));
        }
    }
    // The gated source was asked every round and sent every other block.
    std::lock_guard lock(heard[1].mutex);
    EXPECT_GE(heard[1].rounds, 2 * int(heard[1].blocks.size()) - 1);
}

// A source is destroyed while the pacer is inside its block: the destructor waits for the block,
// no block of it follows, and the round goes on to the sources after it.
TEST(PacedPcmSource, DestroyedMidRound)
{
    std::atomic<bool> inside{false};
    std::atomic<bool> destroying{false};
    std::atomic<bool> left{false};
    Heard first;
    Heard doomed;
    Heard after;
    auto firstSource = MakeSource(1000, first);
    auto doomedSource = MakeSource(1008, doomed, {}, [&] {
        if (inside.exchange(true))
            return;
        while (!destroying.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Long enough for the destructor to reach the pacer, which must wait here.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        left = true;
    });
    auto afterSource = MakeSource(1016, after);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return inside.load(); }));
    const int afterBefore = after.Blocks();
    destroying = true;
    doomedSource.reset();
    EXPECT_TRUE(left.load());

    const int gone = doomed.Blocks();
    ASSERT_TRUE(TestSupport::WaitFor([&] { return after.Blocks() >= afterBefore + 5; }));
    EXPECT_EQ(doomed.Blocks(), gone);
    EXPECT_GE(first.Blocks(), 5);
}

// With the pacer running, a hundred more sources start no thread, each of them sends, and ending
// them ends none either.
TEST(PacedPcmSource, AHundredSourcesStartNoThread)
{
    Heard warm;
    auto warmSource = MakeSource(1000, warm);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return warm.Blocks() >= 1; }));
    const int threads = ProcessThreads();
    std::vector<std::unique_ptr<Heard>> heard;
    std::vector<std::unique_ptr<PacedPcmSource>> sources;
    for (int i = 0; i < 100; ++i) {
        heard.push_back(std::make_unique<Heard>());
        sources.push_back(MakeSource(std::uint16_t(2000 + 8 * i), *heard.back()));
    }
    EXPECT_LE(ProcessThreads(), threads);
    EXPECT_TRUE(TestSupport::WaitFor([&] {
        for (const auto &h : heard) {
            if (h->Blocks() < 1)
                return false;
        }
        return true;
    }));
    sources.clear();
    EXPECT_LE(ProcessThreads(), threads);
}

} // namespace

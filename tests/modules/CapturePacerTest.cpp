// The microphone's sound at the pace of the clock, whatever pieces the device hands it over in:
// a block a round, in order; a piece late for its round made up with the next round only, one
// later still leaving the sound behind the clock so that the next as late one comes without a
// gap; what stays waiting beyond need dropped after settling.
#include "CapturePacer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace {

using Clock = CapturePacer::Clock;
using std::chrono::milliseconds;

constexpr int kSamplesPerMs = CapturePacer::kSampleRate / 1000;
constexpr int kBlockSamples = CapturePacer::kBlockBytes / 2;

// A device's sound: the k-th sample is k (modulo the 16-bit range), so that what comes out
// shows its order and what was left out.
QByteArray Sound(std::int64_t first, int samples)
{
    QByteArray pcm(samples * 2, '\0');
    auto *out = reinterpret_cast<std::int16_t *>(pcm.data());
    for (int i = 0; i < samples; ++i)
        out[i] = std::int16_t((first + i) & 0x7FFF);
    return pcm;
}

struct Paced
{
    std::vector<int> blocks;          // given on in each round, from the first that gave one
    std::vector<std::int16_t> samples;
    int late = 0;
    int droppedMs = 0;

    int MostAtOnce() const
    {
        int most = 0;
        for (int n : blocks)
            most = std::max(most, n);
        return most;
    }
    // Samples given on that do not follow the one before.
    int Jumps() const
    {
        int jumps = 0;
        for (std::size_t i = 1; i < samples.size(); ++i)
            jumps += samples[i] != std::int16_t((samples[i - 1] + 1) & 0x7FFF);
        return jumps;
    }
};

// A device that hands its sound over in pieces of `pieceMs`, each when its last sample was
// captured and `lateMs(piece)` after that, for `seconds`; the rounds come every 20 ms, 7 ms
// into the device's first piece's time.
Paced PaceDevice(int pieceMs, int seconds, const std::function<int(int piece)> &lateMs = {})
{
    CapturePacer pacer;
    const Clock::time_point start = Clock::now();
    Paced paced;
    const int pieces = seconds * 1000 / pieceMs;
    std::vector<int> arrival(std::size_t(pieces + 1));
    for (int k = 0; k <= pieces; ++k)
        arrival[std::size_t(k)] = (k + 1) * pieceMs + (lateMs ? lateMs(k) : 0);
    int next = 0;
    for (int ms = 0; ms < seconds * 1000; ++ms) {
        for (int k = next; k <= pieces && arrival[std::size_t(k)] <= ms; ++k, ++next) {
            const QByteArray piece = Sound(std::int64_t(k) * pieceMs * kSamplesPerMs,
                                           pieceMs * kSamplesPerMs);
            pacer.Put(piece.constData(), piece.size());
        }
        if (ms % 20 != 7)
            continue;
        QByteArray blocks;
        pacer.Take(start + milliseconds(ms), blocks);
        const int count = int(blocks.size() / CapturePacer::kBlockBytes);
        if (count > 0 || !paced.blocks.empty())
            paced.blocks.push_back(count);
        const auto *samples = reinterpret_cast<const std::int16_t *>(blocks.constData());
        paced.samples.insert(paced.samples.end(), samples, samples + count * kBlockSamples);
    }
    const CapturePacer::Report report = pacer.TakeReport();
    paced.late = report.late;
    paced.droppedMs = report.droppedMs;
    return paced;
}

} // namespace

TEST(CapturePacer, ADeviceOnTimeGivesABlockARoundWhateverItsPieces)
{
    for (int pieceMs : {10, 20, 30, 40, 2000}) {
        SCOPED_TRACE(pieceMs);
        const Paced paced = PaceDevice(pieceMs, 12);
        ASSERT_FALSE(paced.blocks.empty());
        EXPECT_EQ(paced.MostAtOnce(), 1);
        EXPECT_EQ(std::count(paced.blocks.begin(), paced.blocks.end(), 0), 0);
        EXPECT_EQ(paced.Jumps(), 0);
        EXPECT_EQ(paced.late, 0);
        EXPECT_EQ(paced.droppedMs, 0);
    }
}

TEST(CapturePacer, ALatePieceIsMadeUpWithTheNextRoundOnly)
{
    struct Case
    {
        const char *name;
        int pieceMs;
        int lateMs;         // the device's third piece and every one after it
    };
    const std::vector<Case> cases = {
        {"short pieces a little late", 10, 15},
        {"long pieces a little late", 2000, 15},
        {"short pieces much later", 10, 150},
        {"long pieces much later", 2000, 150},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Paced paced =
            PaceDevice(c.pieceMs, 12, [&](int piece) { return piece >= 2 ? c.lateMs : 0; });
        // Never a burst beyond what a listener's buffer bridges. A piece late by less than a
        // round is made up; of one later, the rounds before it are not, once: the pieces as
        // late after it come in time for their rounds.
        EXPECT_LE(paced.MostAtOnce(), 2);
        if (c.lateMs < 20)
            EXPECT_EQ(paced.late, 0);
        else
            EXPECT_TRUE(paced.late > 0 && paced.late <= c.lateMs / 20 + 1) << paced.late;
        // Nothing of the sound is left out.
        EXPECT_EQ(paced.Jumps(), 0);
        EXPECT_EQ(paced.droppedMs, 0);
    }
}

TEST(CapturePacer, WhatWaitsBeyondNeedIsDroppedAfterSettling)
{
    // The device's second piece came half a second late, the others on time: the sound stays
    // behind the clock until the settling shows that it need not, then goes on a block a round
    // from what came last.
    const Paced paced = PaceDevice(20, 20, [](int piece) { return piece == 1 ? 500 : 0; });
    // The rounds before it were not made up, but for the last; the half second less those
    // waited on beyond what is kept.
    EXPECT_EQ(paced.late, 24);
    EXPECT_EQ(paced.Jumps(), 1);
    EXPECT_EQ(paced.droppedMs, 500 - 20 - CapturePacer::kKeptBytes / (kSamplesPerMs * 2));
    EXPECT_LE(paced.MostAtOnce(), 2);
}

TEST(CapturePacer, NothingBeforeTheFirstBlockAndAStartAgainIsANewClock)
{
    CapturePacer pacer;
    const Clock::time_point start = Clock::now();
    const QByteArray half = Sound(0, kBlockSamples / 2);
    pacer.Put(half.constData(), half.size());
    QByteArray blocks;
    pacer.Take(start, blocks);
    EXPECT_TRUE(blocks.isEmpty());

    // The clock starts with the first whole block, however late that is.
    pacer.Put(half.constData(), half.size());
    pacer.Take(start + std::chrono::seconds(10), blocks);
    EXPECT_EQ(blocks.size(), CapturePacer::kBlockBytes);

    // Started again: what waited is gone, and the clock begins with the next block.
    const QByteArray more = Sound(0, kBlockSamples * 3);
    pacer.Put(more.constData(), more.size());
    pacer.Reset();
    blocks.clear();
    pacer.Take(start + std::chrono::seconds(20), blocks);
    EXPECT_TRUE(blocks.isEmpty());
    pacer.Put(more.constData(), more.size());
    pacer.Take(start + std::chrono::seconds(30), blocks);
    EXPECT_EQ(blocks.size(), CapturePacer::kBlockBytes);
}

TEST(CapturePacer, ADeviceFasterThanTheClockLosesItsOldestSound)
{
    CapturePacer pacer;
    const QByteArray sound = Sound(0, CapturePacer::kSampleRate * 11);
    pacer.Put(sound.constData(), sound.size());
    EXPECT_EQ(pacer.TakeReport().droppedMs, 1000);
    QByteArray blocks;
    pacer.Take(Clock::now(), blocks);
    ASSERT_EQ(blocks.size(), CapturePacer::kBlockBytes);
    EXPECT_EQ(reinterpret_cast<const std::int16_t *>(blocks.constData())[0],
              std::int16_t(CapturePacer::kSampleRate & 0x7FFF));
}

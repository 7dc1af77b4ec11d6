#pragma once

#include <QByteArray>

#include <chrono>
#include <cstdint>
#include <mutex>

// What a capture device hands over, given on at the pace of the clock. A device hands its sound
// over in pieces of its own size at its own moments: a sound card every few milliseconds, a
// source with a long buffer of fixed size (PulseAudio's sine generator: two seconds) all of it
// at once. The voice goes out one 20 ms block a round all the same, so that the listeners'
// jitter buffers, which bridge a block or two, get no burst of it; a device with long pieces
// is heard that much later, since it holds the sound that long itself.
//
// The clock starts with the first whole block. Each round takes the blocks due since then that
// have come. A piece that comes late for its round is taken with the next round's block; one
// later still is not made up for (the listener has run dry meanwhile, and a burst would only
// be dropped): the clock goes on from there, so that the sound stays that much behind it,
// which bridges the next piece as late. What stayed here all through a settling time (a few of
// the device's pieces) beyond kKeptBytes is more than the device's lateness needs: it is dropped,
// so that the voice does not stay late for good.
class CapturePacer
{
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kSampleRate = 16000;
    static constexpr int kBlockBytes = kSampleRate / 50 * 2;
    static constexpr auto kRound = std::chrono::milliseconds(20);
    // The settling time at least; a device with long pieces gets two of them.
    static constexpr auto kSettle = std::chrono::seconds(5);
    // What stays after settling, against the next piece as late: a device that hands its
    // pieces over in time keeps less than a block here anyway.
    static constexpr int kKeptBytes = kBlockBytes * 10;
    // Never more than this waits (a device faster than the clock): the oldest goes.
    static constexpr int kMostWaitingBytes = kSampleRate * 2 * 10;

    // What the pacer did about the device's timing since the last look.
    struct Report
    {
        int late = 0;            // rounds a piece came too late for and that were not made up
        int droppedMs = 0;       // sound dropped to stay current
        int longestPieceMs = 0;  // the longest piece the device has handed over, ever
    };

    // From the device's thread: 16-bit mono samples at 16 kHz as the device handed them over.
    void Put(const char *data, qsizetype size);
    // The whole blocks due by the round at `now`, oldest first (none before the first block
    // has come), appended to `blocks`.
    void Take(Clock::time_point now, QByteArray &blocks);
    // Forgets what waits and starts the clock again with the next block.
    void Reset();
    Report TakeReport();

private:
    std::mutex m_mutex;
    QByteArray m_waiting;
    qsizetype m_longestPiece = 0;
    Report m_report;
    // The clock.
    bool m_started = false;
    Clock::time_point m_start;
    std::int64_t m_taken = 0;           // blocks given on since m_start
    // The settling.
    Clock::time_point m_settleStart;
    qsizetype m_leastWaiting = 0;       // since m_settleStart
};

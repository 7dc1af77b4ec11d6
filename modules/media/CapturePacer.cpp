/*
 * Buffers the sound a device delivers and releases it in whole blocks by the clock. Put appends to
 * m_waiting; Take works out from the given time how many blocks are owed, moves those out and
 * trims a lasting backlog. Both hold m_mutex, and both add what they drop to the report that
 * TakeReport hands out.
 */
#include "CapturePacer.h"

#include <algorithm>

namespace {

constexpr qsizetype kBytesPerSecond = CapturePacer::kSampleRate * 2;

std::chrono::milliseconds Duration(qsizetype bytes)
{
    // One block: 640 * 1000 / 32000 = 20 ms.
    return std::chrono::milliseconds(bytes * 1000 / kBytesPerSecond);
}

} // namespace

void CapturePacer::Put(const char *data, qsizetype size)
{
    if (size <= 0)
        return;
    std::lock_guard lock(m_mutex);
    m_waiting.append(data, size);
    m_longestPiece = std::max(m_longestPiece, size);
    // Rounded down to an even count, so that a 16-bit sample is never cut in half.
    const qsizetype excess = (m_waiting.size() - kMostWaitingBytes) & ~qsizetype(1);
    if (excess > 0) {
        m_waiting.remove(0, excess);
        m_report.droppedMs += int(Duration(excess).count());
    }
}

void CapturePacer::Take(Clock::time_point now, QByteArray &blocks)
{
    std::lock_guard lock(m_mutex);
    if (!m_started) {
        if (m_waiting.size() < kBlockBytes)
            return;
        m_started = true;
        m_start = now;
        m_taken = 0;
        m_settleStart = now;
        m_leastWaiting = m_waiting.size();
    }
    // The + 1 makes the first block due at once; 45 ms after the start, 45 / 20 + 1 = 3 are due.
    const std::int64_t due = (now - m_start) / kRound + 1;
    const std::int64_t count =
        std::min<std::int64_t>(due - m_taken, m_waiting.size() / kBlockBytes);
    if (count > 0) {
        const qsizetype bytes = qsizetype(count) * kBlockBytes;
        blocks.append(m_waiting.constData(), bytes);
        m_waiting.remove(0, bytes);
        m_taken += count;
    }
    // This round's block, when it has not come, goes with the next round's; what is owed
    // beyond it is not made up for.
    if (due - m_taken > 1) {
        // With 5 due and 2 taken, 2 count as late and m_taken becomes 4, which leaves one block
        // owed.
        m_report.late += int(due - m_taken - 1);
        m_taken = due - 1;
    }

    m_leastWaiting = std::min(m_leastWaiting, m_waiting.size());
    // Pieces of 3 s settle over 6 s; short ones over kSettle.
    const auto settle = std::max<Clock::duration>(kSettle, 2 * Duration(m_longestPiece));
    if (now - m_settleStart >= settle) {
        // A low point of 9600 bytes against the 6400 kept drops 3200, or 100 ms.
        const qsizetype excess = (m_leastWaiting - kKeptBytes) & ~qsizetype(1);
        if (excess > 0) {
            m_waiting.remove(0, excess);
            m_report.droppedMs += int(Duration(excess).count());
        }
        m_leastWaiting = m_waiting.size();
        m_settleStart = now;
    }
}

// The longest piece and the report outlive a reset; Take sets the settling fields anew when the
// clock restarts.
void CapturePacer::Reset()
{
    std::lock_guard lock(m_mutex);
    m_waiting.clear();
    m_started = false;
    m_taken = 0;
}

CapturePacer::Report CapturePacer::TakeReport()
{
    std::lock_guard lock(m_mutex);
    Report report = m_report;
    // Filled in from m_longestPiece, which is not cleared with the counters.
    report.longestPieceMs = int(Duration(m_longestPiece).count());
    m_report = Report();
    return report;
}

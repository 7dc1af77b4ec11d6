/*
 * Plays a WAV file as if it were a microphone. Start loads all samples and registers with the
 * pacer, whose calls to Block compare the time passed with the blocks handed over and send the
 * sink what is due. Stop takes the source off the pacer again.
 */
#include "WavAudioInput.h"

#include "StandInHost.h"
#include "WavFile.h"

#include "LoopbackService.h"

#include "foundation/Log.h"

#include <algorithm>
#include <chrono>

WavAudioInput::WavAudioInput(const QString &path)
    : m_path(path)
{
}

WavAudioInput::~WavAudioInput()
{
    Stop();
}

bool WavAudioInput::Start(BlockSink sink)
{
    // The source leaves the pacer before m_samples and m_sink are replaced, since Block reads
    // both.
    Stop();
    QString error;
    if (!WavFile::Read(m_path, kSampleRate, m_samples, &error) || m_samples.empty()) {
        QV_LOG_WARN("audio: the test input %s cannot be read: %s", qUtf8Printable(m_path),
                    qUtf8Printable(error.isEmpty() ? QStringLiteral("no samples") : error));
        return false;
    }
    m_sink = std::move(sink);
    // The clock starts with the first Block, not here, so the wait for the pacer's first round
    // does not count as lateness.
    m_started = false;
    m_at = 0;
    m_added = true;
    StandInHost::Instance().Pacer().Add(*this);
    return true;
}

void WavAudioInput::Stop()
{
    if (!m_added)
        return;
    StandInHost::Instance().Pacer().Remove(*this);
    m_added = false;
}

void WavAudioInput::Block(PcmPacer::Clock::time_point now)
{
    using namespace std::chrono;
    if (!m_started) {
        m_started = true;
        m_start = now;
        m_blocks = 0;
        LoopbackService::Instance().Record(
            QStringLiteral("audio TestInput start=%1")
                .arg(duration_cast<milliseconds>(now.time_since_epoch()).count()));
    }
    constexpr auto kBlock = milliseconds(kBlockSamples * 1000 / kSampleRate);
    // The first block is due at once, hence the + 1: after 45 ms, blocks 0, 1 and 2 are due, so
    // due is 3.
    const std::int64_t due = (now - m_start) / kBlock + 1;
    if (due - m_blocks > kLateBlocks)
        QV_LOG_INFO("audio: the test input's round came %lld ms late; %lld ms of it lost",
                    static_cast<long long>((due - m_blocks - 1) * kBlock.count()),
                    static_cast<long long>(std::max<std::int64_t>(0, due - m_blocks - kMostBehind)
                                           * kBlock.count()));
    // With 10 blocks handed over and 50 due, m_at skips 15 blocks and the loop below sends the
    // latest 25. The modulo keeps m_at inside the file however long the gap.
    if (due - m_blocks > kMostBehind) {
        // Lost: the samples of the blocks that fell out of the buffer.
        m_at = std::size_t((std::int64_t(m_at) + (due - kMostBehind - m_blocks) * kBlockSamples)
                           % std::int64_t(m_samples.size()));
        m_blocks = due - kMostBehind;
    }
    for (; m_blocks < due; ++m_blocks) {
        std::int16_t block[kBlockSamples];
        for (int i = 0; i < kBlockSamples; ++i) {
            block[i] = m_samples[m_at];
            m_at = (m_at + 1) % m_samples.size();
        }
        m_sink(block, kBlockSamples);
    }
}

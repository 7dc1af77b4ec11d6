#pragma once

#include "AudioInput.h"
#include "PcmPacer.h"

#include <QString>

#include <mutex>
#include <vector>

// The test form of the microphone: the samples of a 16-bit mono WAV file at 16 kHz, a block
// every 20 ms on the sound pacer's thread, from the start again at the file's end. Like a sound
// card's buffer, it hands over every block that is due since the first one: a round that comes
// late (a loaded machine) gets the blocks it missed at once, up to kMostBehind; what is older is
// lost, as a full buffer loses it. The service's journal notes the clock (steady, in ms) at the
// file's first sample; a round more than kLateBlocks late is logged.
class WavAudioInput final : public AudioInput, private PcmPacer::Source
{
public:
    static constexpr int kMostBehind = 25;      // blocks: half a second
    static constexpr int kLateBlocks = 5;

    explicit WavAudioInput(const QString &path);
    ~WavAudioInput() override;

    bool Start(BlockSink sink) override;
    void Stop() override;

private:
    void Block(PcmPacer::Clock::time_point now) override;

    QString m_path;
    std::vector<std::int16_t> m_samples;
    BlockSink m_sink;
    bool m_added = false;
    // Used by the pacer's thread only.
    bool m_started = false;
    PcmPacer::Clock::time_point m_start;
    std::int64_t m_blocks = 0;      // handed over since m_start
    std::size_t m_at = 0;
};

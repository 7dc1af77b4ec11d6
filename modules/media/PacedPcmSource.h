#pragma once

#include "LoopbackWire.h"
#include "PcmPacer.h"

#include <QByteArray>

#include <cstdint>
#include <functional>

// Generated sound of one source at the pace of the clock: every 20 ms (a round of the stand-in's
// sound pacer, shared by every source) a block of 16-bit mono PCM at 16 kHz, with the media
// header that names the source, goes to the sink. A late round skips ahead instead of sending a
// burst. Gate, wave and sink run on the pacer's thread, never after the source is destroyed.
class PacedPcmSource final : private PcmPacer::Source
{
public:
    static constexpr int kSampleRate = 16000;
    static constexpr int kBlockMs = 20;
    static_assert(PcmPacer::kRound.count() == kBlockMs);

    // Asked before every block: false sends nothing for this block.
    using Gate = std::function<bool()>;
    // The sample value (in the 16-bit range) at a time in seconds, counted over the blocks sent.
    using Wave = std::function<double(double seconds)>;
    using Sink = std::function<void(const LoopbackWire::MediaHeader &, const QByteArray &)>;

    PacedPcmSource(std::uint16_t mediaId, Gate gate, Wave wave, Sink sink);
    ~PacedPcmSource();

    PacedPcmSource(const PacedPcmSource &) = delete;
    PacedPcmSource &operator=(const PacedPcmSource &) = delete;

private:
    void Block(PcmPacer::Clock::time_point now) override;

    std::uint16_t m_mediaId;
    Gate m_gate;
    Wave m_wave;
    Sink m_sink;
    // Used by the pacer's thread only.
    bool m_started = false;
    PcmPacer::Clock::time_point m_start;    // the first round's
    std::int64_t m_sample = 0;
};

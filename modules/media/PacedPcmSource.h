#pragma once

#include "LoopbackWire.h"

#include <QByteArray>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

// Generated sound of one source at the pace of the clock: on a thread of its own, every 20 ms a
// block of 16-bit mono PCM at 16 kHz, with the media header that names the source, goes to the
// sink. A late thread skips ahead instead of sending a burst.
class PacedPcmSource
{
public:
    static constexpr int kSampleRate = 16000;
    static constexpr int kBlockMs = 20;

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
    void Run();

    std::uint16_t m_mediaId;
    Gate m_gate;
    Wave m_wave;
    Sink m_sink;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_thread;
};

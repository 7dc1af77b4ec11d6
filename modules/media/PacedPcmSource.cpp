#include "PacedPcmSource.h"

#include <chrono>
#include <cmath>

PacedPcmSource::PacedPcmSource(std::uint16_t mediaId, Gate gate, Wave wave, Sink sink)
    : m_mediaId(mediaId)
    , m_gate(std::move(gate))
    , m_wave(std::move(wave))
    , m_sink(std::move(sink))
{
    m_thread = std::thread([this] { Run(); });
}

PacedPcmSource::~PacedPcmSource()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void PacedPcmSource::Run()
{
    using Clock = std::chrono::steady_clock;
    constexpr int kSamples = kSampleRate * kBlockMs / 1000;
    const auto started = Clock::now();
    auto next = started;
    std::int64_t sample = 0;
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            if (m_wake.wait_until(lock, next, [this] { return m_stop; }))
                return;
        }
        next += std::chrono::milliseconds(kBlockMs);
        const auto now = Clock::now();
        if (now > next + std::chrono::milliseconds(kBlockMs))
            next = now;
        if (!m_gate())
            continue;
        QByteArray block(kSamples * 2, '\0');
        for (int i = 0; i < kSamples; ++i, ++sample) {
            const auto value = std::int16_t(std::lround(m_wave(double(sample) / kSampleRate)));
            block[2 * i] = char(value & 0xFF);
            block[2 * i + 1] = char((value >> 8) & 0xFF);
        }
        LoopbackWire::MediaHeader header;
        header.mediaId = m_mediaId;
        header.kind = LoopbackWire::MediaPcm;
        header.width = std::uint16_t(kSampleRate / 10);
        header.height = 1;      // channels
        header.timestampMs = std::uint32_t(
            std::chrono::duration_cast<std::chrono::milliseconds>(now - started).count());
        m_sink(header, block);
    }
}

/*
 * Turns a wave function into blocks of 320 samples, one for each call of the shared pacer while
 * the gate is open, and hands them to the sink.
 */
#include "PacedPcmSource.h"

#include "StandInHost.h"

#include <chrono>
#include <cmath>

PacedPcmSource::PacedPcmSource(std::uint16_t mediaId, Gate gate, Wave wave, Sink sink)
    : m_mediaId(mediaId)
    , m_gate(std::move(gate))
    , m_wave(std::move(wave))
    , m_sink(std::move(sink))
{
    // Comes last, since the pacer's thread may call Block at once.
    StandInHost::Instance().Pacer().Add(*this);
}

PacedPcmSource::~PacedPcmSource()
{
    StandInHost::Instance().Pacer().Remove(*this);
}

void PacedPcmSource::Block(PcmPacer::Clock::time_point now)
{
    constexpr int kSamples = kSampleRate * kBlockMs / 1000;
    if (!m_started) {
        m_started = true;
        m_start = now;
    }
    // While the gate is shut m_sample stands still, so the wave goes on where it stopped, but the
    // timestamps keep counting from the first round.
    if (!m_gate())
        return;
    QByteArray block(kSamples * 2, '\0');
    for (int i = 0; i < kSamples; ++i, ++m_sample) {
        const auto value = std::int16_t(std::lround(m_wave(double(m_sample) / kSampleRate)));
        // Low byte first: 0x1234 is stored as 34 12.
        block[2 * i] = char(value & 0xFF);
        block[2 * i + 1] = char((value >> 8) & 0xFF);
    }
    LoopbackWire::MediaHeader header;
    header.mediaId = m_mediaId;
    header.kind = LoopbackWire::MediaPcm;
    header.width = std::uint16_t(kSampleRate / 10);
    header.height = 1;      // channels
    header.timestampMs = std::uint32_t(
        std::chrono::duration_cast<std::chrono::milliseconds>(now - m_start).count());
    m_sink(header, block);
}

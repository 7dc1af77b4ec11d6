#include "SimulatedVoice.h"

#include "LoopbackService.h"

#include <QByteArray>

#include <chrono>
#include <cmath>

SimulatedVoice::SimulatedVoice(std::uint16_t mediaId)
    : m_mediaId(mediaId)
{
    m_thread = std::thread([this] { Run(); });
}

SimulatedVoice::~SimulatedVoice()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void SimulatedVoice::Run()
{
    using Clock = std::chrono::steady_clock;
    LoopbackService &service = LoopbackService::Instance();
    constexpr int kSamples = kSampleRate * kBlockMs / 1000;
    const std::uint16_t userId = std::uint16_t(m_mediaId & 0xFFF8);
    // Each participant speaks at a pitch of its own.
    const double pitch = 160.0 + 35.0 * ((userId / 8) % 6);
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
        const auto participant = service.FindParticipant(userId);
        if (!participant || participant->floorState != 2)
            continue;
        QByteArray block(kSamples * 2, '\0');
        for (int i = 0; i < kSamples; ++i, ++sample) {
            const double t = double(sample) / kSampleRate;
            const double syllables = 0.55 + 0.45 * std::sin(2 * M_PI * 3.5 * t);
            const double tone = std::sin(2 * M_PI * pitch * t)
                                + 0.5 * std::sin(2 * M_PI * 2 * pitch * t);
            const auto value = std::int16_t(std::lround(5000 * syllables * tone));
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
        service.Media().Deliver(header, block);
    }
}

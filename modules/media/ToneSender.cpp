#include "ToneSender.h"

#include "LoopbackService.h"

#include <QByteArray>

#include <chrono>
#include <cmath>

ToneSender::ToneSender(std::uint16_t mediaId, std::function<bool()> active)
    : m_mediaId(mediaId)
    , m_active(std::move(active))
{
    m_thread = std::thread([this] { Run(); });
}

ToneSender::~ToneSender()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void ToneSender::Run()
{
    using Clock = std::chrono::steady_clock;
    LoopbackMediaHub &hub = LoopbackService::Instance().Media();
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
        if (!m_active() || !hub.IsAttached(m_mediaId))
            continue;
        QByteArray block(kSamples * 2, '\0');
        for (int i = 0; i < kSamples; ++i, ++sample) {
            const double phase = 2 * M_PI * kToneHz * double(sample) / kSampleRate;
            const auto value = std::int16_t(std::lround(6000 * std::sin(phase)));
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
        hub.Send(header, block);
    }
}

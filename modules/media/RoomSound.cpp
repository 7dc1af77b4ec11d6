#include "RoomSound.h"

#include "foundation/Log.h"
#include "interfaces/RecordHandler.h"

#include <algorithm>
#include <chrono>
#include <cstring>

RoomSound::RoomSound(std::function<bool()> muted)
    : m_muted(std::move(muted))
{
}

RoomSound::~RoomSound()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void RoomSound::Put(std::uint16_t mediaId, const QByteArray &pcm, int sampleRate, int channels)
{
    std::lock_guard lock(m_mutex);
    if (m_recorders.empty())
        return;
    if (sampleRate != kSampleRate || channels < 1 || channels > 2) {
        if (!m_warnedRate)
            QV_LOG_WARN("recording: the sound of %d (%d Hz, %d channel(s)) is not recorded",
                        int(mediaId), sampleRate, channels);
        m_warnedRate = true;
        return;
    }
    std::deque<std::int16_t> &queue = m_queues[mediaId];
    const qsizetype frames = pcm.size() / (2 * channels);
    for (qsizetype i = 0; i < frames; ++i) {
        std::int32_t sum = 0;
        for (int c = 0; c < channels; ++c) {
            std::int16_t sample = 0;
            std::memcpy(&sample, pcm.constData() + (i * channels + c) * 2, 2);
            sum += sample;
        }
        queue.push_back(std::int16_t(sum / channels));
    }
    while (queue.size() > std::size_t(kMaxQueuedSamples))
        queue.pop_front();
}

void RoomSound::MixBlock(std::map<std::uint16_t, std::deque<std::int16_t>> &queues,
                         std::int16_t *out)
{
    std::int32_t mix[kBlockSamples] = {};
    for (auto it = queues.begin(); it != queues.end();) {
        std::deque<std::int16_t> &queue = it->second;
        const std::size_t n = std::min(queue.size(), std::size_t(kBlockSamples));
        for (std::size_t i = 0; i < n; ++i)
            mix[i] += queue[i];
        queue.erase(queue.begin(), queue.begin() + std::ptrdiff_t(n));
        it = queue.empty() ? queues.erase(it) : std::next(it);
    }
    for (int i = 0; i < kBlockSamples; ++i)
        out[i] = std::int16_t(std::clamp(mix[i], -32768, 32767));
}

void RoomSound::SetRecorder(const void *owner, IRecordHandler *handler)
{
    std::thread ended;
    {
        std::lock_guard deliver(m_deliverMutex);
        std::lock_guard lock(m_mutex);
        if (handler) {
            m_recorders[owner] = handler;
            if (!m_thread.joinable()) {
                m_stop = false;
                m_queues.clear();
                m_thread = std::thread([this] { Run(); });
            }
        } else {
            m_recorders.erase(owner);
            if (m_recorders.empty() && m_thread.joinable()) {
                m_stop = true;
                m_queues.clear();
                ended = std::move(m_thread);
            }
        }
    }
    if (ended.joinable()) {
        m_wake.notify_all();
        ended.join();
    }
}

void RoomSound::Run()
{
    using Clock = std::chrono::steady_clock;
    constexpr auto kBlock = std::chrono::milliseconds(kBlockSamples * 1000 / kSampleRate);
    // A thread held up (a loaded machine) catches up on what it owes, up to a second at once.
    constexpr int kMostAtOnce = 50;
    auto next = Clock::now();
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            if (m_wake.wait_until(lock, next, [this] { return m_stop; }))
                return;
        }
        for (int n = 0; n < kMostAtOnce && Clock::now() >= next; ++n) {
            next += kBlock;
            std::int16_t block[kBlockSamples];
            std::vector<IRecordHandler *> handlers;
            std::lock_guard deliver(m_deliverMutex);
            {
                std::lock_guard lock(m_mutex);
                if (m_stop)
                    return;
                MixBlock(m_queues, block);
                for (const auto &[owner, handler] : m_recorders) {
                    if (std::find(handlers.begin(), handlers.end(), handler) == handlers.end())
                        handlers.push_back(handler);
                }
            }
            if (m_muted && m_muted())
                std::fill(std::begin(block), std::end(block), std::int16_t(0));
            for (IRecordHandler *handler : handlers)
                handler->OnAudioData(0, reinterpret_cast<const std::uint8_t *>(block),
                                     std::uint16_t(sizeof block));
        }
        if (Clock::now() >= next)
            next = Clock::now();
    }
}

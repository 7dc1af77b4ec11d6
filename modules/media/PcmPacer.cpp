#include "PcmPacer.h"

#include "platform/ThreadPriority.h"

namespace {

// True on the pacer's thread, so that a source may remove itself from its own block.
thread_local bool t_pacing = false;

} // namespace

PcmPacer::~PcmPacer()
{
    Stop();
}

void PcmPacer::Stop()
{
    std::thread thread;
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
        thread.swap(m_thread);
    }
    m_wake.notify_all();
    if (thread.joinable())
        thread.join();
    std::lock_guard lock(m_mutex);
    m_stop = false;
}

void PcmPacer::Add(Source &source)
{
    bool first = false;
    {
        std::lock_guard lock(m_mutex);
        if (source.m_key)
            return;
        first = m_sources.empty();
        if (first)
            m_next = Clock::now();
        source.m_key = m_nextKey++;
        m_sources.emplace(source.m_key, &source);
        if (!m_thread.joinable() && !m_stop)
            m_thread = std::thread([this] { Run(); });
    }
    // With other sources the thread waits for the next round, which takes this one too: a
    // crowd of newcomers does not wake it once each.
    if (first)
        m_wake.notify_one();
}

void PcmPacer::Remove(Source &source)
{
    std::unique_lock lock(m_mutex);
    if (source.m_key) {
        m_sources.erase(source.m_key);
        source.m_key = 0;
    }
    if (t_pacing)
        return;
    m_served.wait(lock, [this, &source] { return m_current != &source; });
}

void PcmPacer::Run()
{
    t_pacing = true;
    // The microphone's blocks are made here: a late round is a gap in what the others hear.
    ThreadPriority::RaiseForSound();
    std::unique_lock lock(m_mutex);
    while (!m_stop) {
        if (m_sources.empty()) {
            m_wake.wait(lock);
            continue;
        }
        if (Clock::now() < m_next) {
            m_wake.wait_until(lock, m_next);
            continue;
        }
        m_next += kRound;
        const auto now = Clock::now();
        if (now > m_next + kRound)
            m_next = now;
        // Sources that come or go during the round are seen by the lookup of the next one.
        std::uint64_t last = 0;
        for (;;) {
            const auto it = m_sources.upper_bound(last);
            if (it == m_sources.end() || m_stop)
                break;
            last = it->first;
            Source *source = it->second;
            m_current = source;
            lock.unlock();
            source->Block(now);
            lock.lock();
            m_current = nullptr;
            m_served.notify_all();
        }
    }
}

#include "DecodePool.h"

#include <algorithm>

std::shared_ptr<DecodePool> DecodePool::Shared()
{
    static std::mutex mutex;
    static std::weak_ptr<DecodePool> shared;
    std::lock_guard lock(mutex);
    std::shared_ptr<DecodePool> pool = shared.lock();
    if (!pool) {
        // Half the cores, at most four: enough for many streams side by side, few wake-ups.
        const int cores = int(std::thread::hardware_concurrency());
        pool = std::make_shared<DecodePool>(std::clamp(cores / 2, 1, 4));
        shared = pool;
    }
    return pool;
}

DecodePool::DecodePool(int threads)
{
    for (int i = 0; i < std::max(threads, 1); ++i)
        m_threads.emplace_back([this] { Run(); });
}

DecodePool::~DecodePool()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    for (std::thread &thread : m_threads)
        thread.join();
}

void DecodePool::Post(Job *job)
{
    {
        std::lock_guard lock(m_mutex);
        if (std::find(m_waiting.begin(), m_waiting.end(), job) != m_waiting.end())
            return;
        if (IsRunning(job)) {
            if (std::find(m_again.begin(), m_again.end(), job) == m_again.end())
                m_again.push_back(job);
            return;
        }
        m_waiting.push_back(job);
    }
    m_wake.notify_one();
}

void DecodePool::Cancel(Job *job)
{
    std::unique_lock lock(m_mutex);
    m_waiting.erase(std::remove(m_waiting.begin(), m_waiting.end(), job), m_waiting.end());
    m_again.erase(std::remove(m_again.begin(), m_again.end(), job), m_again.end());
    m_done.wait(lock, [&] { return !IsRunning(job); });
    // A post during the last run may have queued it again.
    m_waiting.erase(std::remove(m_waiting.begin(), m_waiting.end(), job), m_waiting.end());
    m_again.erase(std::remove(m_again.begin(), m_again.end(), job), m_again.end());
}

bool DecodePool::IsRunning(const Job *job) const
{
    return std::find(m_running.begin(), m_running.end(), job) != m_running.end();
}

void DecodePool::Run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || !m_waiting.empty(); });
        if (m_stop)
            return;
        Job *job = m_waiting.front();
        m_waiting.pop_front();
        m_running.push_back(job);
        lock.unlock();
        job->RunJob();
        lock.lock();
        m_running.erase(std::find(m_running.begin(), m_running.end(), job));
        const auto again = std::find(m_again.begin(), m_again.end(), job);
        if (again != m_again.end()) {
            m_again.erase(again);
            m_waiting.push_back(job);
        }
        m_done.notify_all();
    }
}

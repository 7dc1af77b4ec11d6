/*
 * Runs posted functions one at a time on a thread of its own, earliest due time first. Post and
 * Cancel change the task map under m_mutex and signal m_wake, on which ThreadMain sleeps until the
 * first task is due. ThreadMain signals m_idle whenever it finds nothing due, which makes WaitIdle
 * test its condition again.
 */
#include "LoopbackWorker.h"

LoopbackWorker::LoopbackWorker()
{
    Start();
}

LoopbackWorker::~LoopbackWorker()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
        m_tasks.clear();
    }
    m_wake.notify_all();
    Stop();
}

void LoopbackWorker::Post(int delayMs, std::function<void()> task)
{
    {
        std::lock_guard lock(m_mutex);
        // A negative delay counts as 0. The multimap inserts an equal key behind those already
        // there, which keeps the posting order.
        m_tasks.emplace(Clock::now() + std::chrono::milliseconds(delayMs > 0 ? delayMs : 0),
                        std::move(task));
    }
    m_wake.notify_all();
}

void LoopbackWorker::Cancel()
{
    {
        std::lock_guard lock(m_mutex);
        m_tasks.clear();
    }
    m_wake.notify_all();
    m_idle.notify_all();
}

bool LoopbackWorker::WaitIdle(int horizonMs, int timeoutMs)
{
    std::unique_lock lock(m_mutex);
    return m_idle.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        if (m_running)
            return false;
        return m_tasks.empty()
               || m_tasks.begin()->first > Clock::now() + std::chrono::milliseconds(horizonMs);
    });
}

unsigned LoopbackWorker::ThreadMain()
{
    std::unique_lock lock(m_mutex);
    while (!m_stop) {
        if (m_tasks.empty()) {
            m_idle.notify_all();
            m_wake.wait(lock);
            continue;
        }
        auto first = m_tasks.begin();
        const Clock::time_point due = first->first;    // the task may be cancelled meanwhile
        if (due > Clock::now()) {
            m_idle.notify_all();
            // A Post may bring an earlier task, so after waking the loop looks up the first one
            // afresh.
            m_wake.wait_until(lock, due);
            continue;
        }
        // Moved out and erased before the unlock, so a Cancel during the run cannot destroy the
        // function being called.
        std::function<void()> task = std::move(first->second);
        m_tasks.erase(first);
        m_running = true;
        lock.unlock();
        task();
        lock.lock();
        m_running = false;
    }
    return 0;
}

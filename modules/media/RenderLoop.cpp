/*
 * Serves jobs on a few threads, each at the time it asked for, and runs posted tasks in between. A
 * job is either queued in m_schedule or being served by one thread, never both; a wake during its
 * work is noted in m_woken and acted on afterwards. m_mutex guards this state and is released
 * while a job or task runs.
 */
#include "RenderLoop.h"

namespace {

// The job the calling thread is serving, so that a job may remove itself.
thread_local const RenderLoop::Job *t_serving = nullptr;

} // namespace

RenderLoop::RenderLoop(int threads)
    : m_threadCount(threads < 1 ? 1 : threads)
{
}

RenderLoop::~RenderLoop()
{
    Stop();
}

// Joins without the lock, which the threads need in order to finish. Tasks still queued then run
// on the calling thread, so none is lost, and a later Add can start threads again.
void RenderLoop::Stop()
{
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
        threads.swap(m_threads);
    }
    m_wake.notify_all();
    for (std::thread &thread : threads)
        thread.join();
    std::deque<std::function<void()>> tasks;
    {
        std::lock_guard lock(m_mutex);
        m_stop = false;
        tasks.swap(m_tasks);
    }
    for (const auto &task : tasks)
        task();
}

void RenderLoop::Schedule(Job &job, Clock::time_point due)
{
    job.m_slot = m_schedule.emplace(due, &job);
    job.m_queued = true;
}

void RenderLoop::Add(Job &job)
{
    {
        std::lock_guard lock(m_mutex);
        if (job.m_added)
            return;
        job.m_added = true;
        if (job.m_serving)
            job.m_woken = true;     // removed and added again from its own work
        else
            Schedule(job, Clock::now());
        StartThreads();
    }
    m_wake.notify_one();
}

void RenderLoop::StartThreads()
{
    if (m_threads.empty() && !m_stop) {
        for (int i = 0; i < m_threadCount; ++i)
            m_threads.emplace_back([this] { Run(); });
    }
}

// Runs the task on the calling thread when no thread is there to take it.
void RenderLoop::Post(std::function<void()> task)
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_threads.empty() && !m_stop) {
            m_tasks.push_back(std::move(task));
            task = nullptr;
        }
    }
    if (task)
        task();
    else
        m_wake.notify_one();
}

void RenderLoop::Wake(Job &job)
{
    {
        std::lock_guard lock(m_mutex);
        if (!job.m_added)
            return;
        if (job.m_serving) {
            job.m_woken = true;
            return;
        }
        const auto now = Clock::now();
        if (job.m_queued) {
            // Already due, so it keeps its place in the queue.
            if (job.m_slot->first <= now)
                return;
            m_schedule.erase(job.m_slot);
        }
        Schedule(job, now);
    }
    m_wake.notify_one();
}

void RenderLoop::Remove(Job &job)
{
    std::unique_lock lock(m_mutex);
    job.m_added = false;
    if (job.m_queued) {
        m_schedule.erase(job.m_slot);
        job.m_queued = false;
    }
    // Waiting here would never end, as the job would wait for itself. It must still exist until
    // its Serve returns, because Run touches it afterwards.
    if (t_serving == &job)
        return;
    m_served.wait(lock, [&job] { return !job.m_serving; });
}

void RenderLoop::Run()
{
    std::unique_lock lock(m_mutex);
    while (!m_stop) {
        // Tasks go before jobs, even jobs that are due.
        if (!m_tasks.empty()) {
            const std::function<void()> task = std::move(m_tasks.front());
            m_tasks.pop_front();
            lock.unlock();
            task();
            lock.lock();
            continue;
        }
        if (m_schedule.empty()) {
            m_wake.wait(lock);
            continue;
        }
        const auto first = m_schedule.begin();
        // A copy: the entry may go while this thread waits.
        const Clock::time_point due = first->first;
        if (due > Clock::now()) {
            m_wake.wait_until(lock, due);
            // Looks again from the start, since an earlier job, a task or a stop may have ended
            // the wait.
            continue;
        }
        Job &job = *first->second;
        m_schedule.erase(first);
        job.m_queued = false;
        job.m_serving = true;
        job.m_woken = false;
        t_serving = &job;
        lock.unlock();
        const Clock::time_point next = job.Serve();
        lock.lock();
        t_serving = nullptr;
        job.m_serving = false;
        if (job.m_added) {
            // A wake during the work beats the time Serve returned: a job asking for 40 ms later
            // is queued for now. With kWhenWoken it stays out of the queue until Wake.
            if (job.m_woken)
                Schedule(job, Clock::now());
            else if (next != kWhenWoken)
                Schedule(job, next);
        }
        m_served.notify_all();
    }
}

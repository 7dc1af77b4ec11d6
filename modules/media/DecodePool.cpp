#include "DecodePool.h"

#include "DecodedPicture.h"
#include "StandInHost.h"

#include "interfaces/IMediaWindowHost.h"

#include <algorithm>

std::shared_ptr<DecodePool> DecodePool::Shared()
{
    static std::mutex mutex;
    static std::weak_ptr<DecodePool> shared;
    std::lock_guard lock(mutex);
    std::shared_ptr<DecodePool> pool = shared.lock();
    if (!pool) {
        // Half the cores, at most four: room for many streams side by side.
        const int cores = int(std::thread::hardware_concurrency());
        pool = std::make_shared<DecodePool>(std::clamp(cores / 2, 1, 4));
        shared = pool;
    }
    return pool;
}

DecodePool::DecodePool(int threads, int streamsPerThread)
    : m_streamsPerThread(std::max(streamsPerThread, 1))
{
    for (int i = 0; i < std::max(threads, 1); ++i) {
        m_workers.push_back(std::make_unique<Worker>());
        m_workers.back()->scaler = std::make_shared<PictureScaler>();
    }
    for (const std::unique_ptr<Worker> &worker : m_workers)
        worker->thread = std::thread([this, w = worker.get()] { Run(*w); });
}

DecodePool::~DecodePool()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    for (const std::unique_ptr<Worker> &worker : m_workers) {
        worker->wake.notify_all();
        worker->thread.join();
    }
}

void DecodePool::Post(Job *job)
{
    Worker *worker = nullptr;
    {
        std::lock_guard lock(m_mutex);
        auto home = m_homes.find(job);
        if (home == m_homes.end()) {
            auto chosen = std::find_if(m_workers.begin(), m_workers.end(), [this](const auto &w) {
                return w->jobs < m_streamsPerThread;
            });
            if (chosen == m_workers.end()) {
                chosen = std::min_element(m_workers.begin(), m_workers.end(),
                                          [](const auto &a, const auto &b) {
                                              return a->jobs < b->jobs;
                                          });
            }
            ++(*chosen)->jobs;
            home = m_homes.emplace(job, chosen->get()).first;
        }
        worker = home->second;
        // A job that runs now is not waiting: queued, it runs again after this run.
        if (std::find(worker->waiting.begin(), worker->waiting.end(), job)
            != worker->waiting.end())
            return;
        worker->waiting.push_back(job);
    }
    worker->wake.notify_one();
}

void DecodePool::Cancel(Job *job)
{
    std::unique_lock lock(m_mutex);
    const auto home = m_homes.find(job);
    if (home == m_homes.end())
        return;
    Worker *worker = home->second;
    worker->waiting.erase(std::remove(worker->waiting.begin(), worker->waiting.end(), job),
                          worker->waiting.end());
    m_done.wait(lock, [&] { return worker->running != job; });
    // Left to the burst's end: dropped, now that nothing of the job runs.
    std::erase_if(worker->after, [job](const auto &entry) { return entry.first == job; });
    --worker->jobs;
    m_homes.erase(job);
}

int DecodePool::ThreadOf(const Job *job) const
{
    std::lock_guard lock(m_mutex);
    const auto home = m_homes.find(job);
    if (home == m_homes.end())
        return -1;
    for (std::size_t i = 0; i < m_workers.size(); ++i) {
        if (m_workers[i].get() == home->second)
            return int(i);
    }
    return -1;
}

std::shared_ptr<PictureScaler> DecodePool::ScalerOf(const Job *job) const
{
    std::lock_guard lock(m_mutex);
    const auto home = m_homes.find(job);
    return home == m_homes.end() ? nullptr : home->second->scaler;
}

void DecodePool::AfterBurst(Job *job, std::function<void()> publish)
{
    if (!publish)
        return;
    {
        std::lock_guard lock(m_mutex);
        const auto home = m_homes.find(job);
        if (home != m_homes.end() && home->second->running == job
            && home->second->thread.get_id() == std::this_thread::get_id()) {
            Worker &worker = *home->second;
            if (worker.after.empty())
                worker.afterSince = std::chrono::steady_clock::now();
            worker.after.emplace_back(job, std::move(publish));
            return;
        }
    }
    publish();
}

void DecodePool::Publish(Worker &worker, std::unique_lock<std::mutex> &lock)
{
    // The burst's pictures reach their windows together, once they are all converted.
    IMediaWindowHost *host = StandInHost::Instance().WindowHost();
    if (host)
        host->BeginBatch();
    // One entry at a time, so that a Cancel meanwhile drops the rest of its job's.
    while (!worker.after.empty()) {
        auto [job, publish] = std::move(worker.after.front());
        worker.after.pop_front();
        worker.running = job;
        lock.unlock();
        publish();
        // Whatever it holds is let go of before the job counts as done.
        publish = nullptr;
        lock.lock();
        worker.running = nullptr;
        m_done.notify_all();
    }
    if (host) {
        lock.unlock();
        host->EndBatch();
        lock.lock();
    }
}

void DecodePool::Run(Worker &worker)
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        worker.wake.wait(lock, [&] { return m_stop || !worker.waiting.empty(); });
        if (m_stop)
            return;
        Job *job = worker.waiting.front();
        worker.waiting.pop_front();
        worker.running = job;
        lock.unlock();
        job->RunJob();
        lock.lock();
        worker.running = nullptr;
        m_done.notify_all();
        // The burst ends when nothing waits; a thread that never runs dry hands on what it
        // made at least every kMaxBurst.
        if (!worker.after.empty()
            && (worker.waiting.empty() || m_stop
                || std::chrono::steady_clock::now() - worker.afterSince >= kMaxBurst))
            Publish(worker, lock);
    }
}

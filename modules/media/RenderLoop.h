#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

// A small fixed set of threads that serves every render stream of the process, each at its own
// pace: a schedule of due times, earliest first, and a job that is woken (a new picture to show)
// is due at once. A job is served by one thread at a time, so its work runs in order. The threads
// start with the first job and end with the loop (or Stop); adding and removing a job starts no
// thread.
class RenderLoop
{
public:
    using Clock = std::chrono::steady_clock;
    // A job that waits for its next wake only.
    static constexpr Clock::time_point kWhenWoken = Clock::time_point::max();

    class Job
    {
    public:
        // Does the job's work once; returns when it is due again (kWhenWoken: when woken).
        virtual Clock::time_point Serve() = 0;

    protected:
        ~Job() = default;

    private:
        friend class RenderLoop;
        std::multimap<Clock::time_point, Job *>::iterator m_slot;
        bool m_added = false;       // between Add and Remove
        bool m_queued = false;      // m_slot is in the schedule
        bool m_serving = false;     // a thread is inside Serve
        bool m_woken = false;       // woken while served: due again at once
    };

    explicit RenderLoop(int threads);
    ~RenderLoop();

    RenderLoop(const RenderLoop &) = delete;
    RenderLoop &operator=(const RenderLoop &) = delete;

    // The job is due at once.
    void Add(Job &job);
    // The job is due at once (after its current work, when it is being served).
    void Wake(Job &job);
    // The job is never served again; waits until no thread is inside its work (unless called
    // from that work itself).
    void Remove(Job &job);
    // Runs `task` once on one of the threads, soon (at once on the caller's when the threads
    // are not running): what would hold up the caller, such as letting go of large buffers.
    void Post(std::function<void()> task);
    // Ends the threads (after the work they are in); the jobs wait for the next Add.
    void Stop();

private:
    void Run();
    void Schedule(Job &job, Clock::time_point due);
    void StartThreads();

    const int m_threadCount;
    std::mutex m_mutex;
    std::condition_variable m_wake;     // the threads: the schedule changed
    std::condition_variable m_served;   // Remove: a job's work ended
    std::multimap<Clock::time_point, Job *> m_schedule;
    std::deque<std::function<void()>> m_tasks;
    bool m_stop = false;
    std::vector<std::thread> m_threads;
};

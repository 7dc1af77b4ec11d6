#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// A few threads that decode the received streams of this process between them. Streams arrive
// side by side (a burst of one picture of each every frame period), so one waking thread takes
// several streams' pictures in turn instead of each stream waking a thread of its own; with
// more than one thread, a stream whose picture takes long holds up only the streams behind it
// on that thread. A job (one stream) runs on one thread at a time, so its pictures stay in
// order.
class DecodePool
{
public:
    class Job
    {
    public:
        // Decodes what the stream has waiting.
        virtual void RunJob() = 0;

    protected:
        ~Job() = default;
    };

    // The pool of this process, made by its first user and ended with its last.
    static std::shared_ptr<DecodePool> Shared();

    explicit DecodePool(int threads);
    ~DecodePool();

    DecodePool(const DecodePool &) = delete;
    DecodePool &operator=(const DecodePool &) = delete;

    // Runs the job soon on one of the threads: once for any number of posts while it waits,
    // once more after the run for posts while it runs.
    void Post(Job *job);
    // After this the job neither waits nor runs (waits for a run in progress to end); it must
    // not be called from the job itself.
    void Cancel(Job *job);

private:
    void Run();
    bool IsRunning(const Job *job) const;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::deque<Job *> m_waiting;
    std::vector<Job *> m_running;
    std::vector<Job *> m_again;         // posted while running
    bool m_stop = false;
    std::vector<std::thread> m_threads;
};

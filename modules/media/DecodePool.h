#pragma once

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// A few threads that decode the received streams of this process between them. Each stream
// keeps to one thread, given at its first post: its decoder's pictures and references stay in
// that processor's cache, and its pictures are decoded in order. Streams arrive side by side (a
// burst of one picture of each every frame period), so a thread takes a share of streams (the
// first thread with room for one more, else the one with the fewest): one waking thread decodes
// its streams' pictures in turn, and a few streams keep to one thread instead of waking several.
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

    static constexpr int kStreamsPerThread = 8;

    explicit DecodePool(int threads, int streamsPerThread = kStreamsPerThread);
    ~DecodePool();

    DecodePool(const DecodePool &) = delete;
    DecodePool &operator=(const DecodePool &) = delete;

    // Runs the job soon on its thread: once for any number of posts while it waits, once more
    // after the run for posts while it runs.
    void Post(Job *job);
    // After this the job neither waits nor runs (waits for a run in progress to end) and its
    // thread is free for another stream; it must not be called from the job itself.
    void Cancel(Job *job);

    int ThreadCount() const { return int(m_workers.size()); }
    // The thread that the job keeps to, or -1 before its first post.
    int ThreadOf(const Job *job) const;

private:
    struct Worker
    {
        std::condition_variable wake;
        std::deque<Job *> waiting;
        Job *running = nullptr;
        int jobs = 0;           // streams that keep to this thread
        std::thread thread;
    };

    void Run(Worker &worker);

    mutable std::mutex m_mutex;
    std::condition_variable m_done;
    std::map<const Job *, Worker *> m_homes;
    bool m_stop = false;
    const int m_streamsPerThread;
    std::vector<std::unique_ptr<Worker>> m_workers;
};

#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class PictureScaler;

// A few threads that decode the received streams of this process between them. Each stream
// keeps to one thread, given at its first post: its decoder's pictures and references stay in
// that processor's cache, and its pictures are decoded in order. Streams arrive side by side (a
// burst of one picture of each every frame period), so a thread takes a share of streams (the
// first thread with room for one more, else the one with the fewest): one waking thread decodes
// its streams' pictures in turn, and a few streams keep to one thread instead of waking several.
// What a burst made is handed on at its end (AfterBurst), in a batch of the window host
// (IMediaWindowHost::BeginBatch): the pictures of a thread's streams reach their windows
// together, and the UI thread wakes and puts them on the screen once for them instead of once
// for each.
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
    // Called by a running job: `publish` runs on the job's thread once no job of that thread
    // waits any more (or, while the thread never runs dry, kMaxBurst after the burst's first
    // call), after the calls made before it; Cancel drops what the job left. Called from
    // anywhere else, it runs at once.
    void AfterBurst(Job *job, std::function<void()> publish);

    // How long a thread that never runs dry may hold what its burst made.
    static constexpr std::chrono::milliseconds kMaxBurst{10};

    int ThreadCount() const { return int(m_workers.size()); }
    // The thread that the job keeps to, or -1 before its first post.
    int ThreadOf(const Job *job) const;
    // The conversion of the pictures decoded on the job's thread, shared by its streams: the
    // picture a scaled conversion passes through is one for the thread, which the next
    // stream's picture finds in the processor's cache (one of its own for each of 16 streams
    // was a tenth of a 4x4 grid's conversion in cache misses). Null before the first post.
    std::shared_ptr<PictureScaler> ScalerOf(const Job *job) const;

private:
    struct Worker
    {
        std::condition_variable wake;
        std::deque<Job *> waiting;
        Job *running = nullptr;
        int jobs = 0;           // streams that keep to this thread
        // What the jobs of the current burst hand on at its end, and since when.
        std::deque<std::pair<Job *, std::function<void()>>> after;
        std::chrono::steady_clock::time_point afterSince;
        std::shared_ptr<PictureScaler> scaler;
        std::thread thread;
    };

    void Run(Worker &worker);
    // Under the lock (held on return): runs what the burst left to its end, in order.
    void Publish(Worker &worker, std::unique_lock<std::mutex> &lock);

    mutable std::mutex m_mutex;
    std::condition_variable m_done;
    std::map<const Job *, Worker *> m_homes;
    bool m_stop = false;
    const int m_streamsPerThread;
    std::vector<std::unique_ptr<Worker>> m_workers;
};

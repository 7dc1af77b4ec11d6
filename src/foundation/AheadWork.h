#pragma once

#include <functional>
#include <future>

// Work that the start-up does ahead, beside the UI thread (fonts read, libraries loaded,
// pictures decoded), on a thread of Qt's shared pool: the caller starts no thread of its own.
// A thread started while another thread loads a library waits until the dynamic loader has
// mapped and relocated it (glibc's pthread_create takes a lock that dlopen holds meanwhile),
// 4 to 8 ms at a time on the start-up's path; the pool's threads are started at the top of
// main(), before any library is loaded (StartThreads), and are reused by the work that follows.
//
// Owning the work means waiting for it when the owner goes, as a joined thread is.
class AheadWork
{
public:
    AheadWork() = default;
    explicit AheadWork(std::function<void()> work);
    AheadWork(AheadWork &&other) noexcept = default;
    // Waits for the work held before.
    AheadWork &operator=(AheadWork &&other) noexcept;
    ~AheadWork();

    AheadWork(const AheadWork &) = delete;
    AheadWork &operator=(const AheadWork &) = delete;

    // Work was started and has not been waited for.
    bool IsStarted() const { return m_done.valid(); }
    // Returns when the work is done (at once when there is none).
    void Wait();

    // Starts `run` on a thread of its own, detached, for work that lasts (a loop). The thread
    // is started from one of the pool's threads, so that the caller does not wait for it.
    static void StartDetached(std::function<void()> run);

    // Starts `count` threads of the pool now, each on its own, and lets the pool keep at least
    // that many: the work started later finds them waiting.
    static void StartThreads(int count);

private:
    std::future<void> m_done;
};

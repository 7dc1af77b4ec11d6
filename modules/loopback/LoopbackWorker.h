#pragma once

#include "foundation/XThread.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>

// The loopback service's own thread: runs posted tasks in the order of their due time (tasks
// due at the same time in the order they were posted). Every callback of the stand-ins and
// every queued command is made from here, never from the caller's thread.
class LoopbackWorker : public XThread
{
public:
    LoopbackWorker();
    ~LoopbackWorker() override;

    void Post(int delayMs, std::function<void()> task);
    // Drops every task that has not run yet.
    void Cancel();
    // Waits until no task is due within the next `horizonMs` and none is running; false after
    // timeoutMs. For tests that want the effect of what they scripted.
    bool WaitIdle(int horizonMs, int timeoutMs);

    std::thread::id ThreadId() const { return XThread::ThreadId(); }

protected:
    unsigned ThreadMain() override;

private:
    using Clock = std::chrono::steady_clock;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::multimap<Clock::time_point, std::function<void()>> m_tasks;
    bool m_stop = false;
    bool m_running = false;
};

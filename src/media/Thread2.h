#pragma once

#include <thread>

// A second thread base with the contract of XThread, so that one object can run two thread
// bodies: derive from both and call XThread::Start / CThread2::Start by name. Stop waits for
// the body to return; it does not ask it to.
class CThread2
{
public:
    CThread2() = default;
    virtual ~CThread2();

    CThread2(const CThread2 &) = delete;
    CThread2 &operator=(const CThread2 &) = delete;

    // Starts the second thread unless one is held; returns whether a thread is held.
    bool Start();
    // Waits without a time limit for the second thread to return and releases it.
    void Stop();
    bool IsHeld() const { return m_thread.joinable(); }

protected:
    // The second thread body; its return value is the thread's exit code.
    virtual unsigned Thread2Main() { return 0; }

private:
    std::thread m_thread;
};

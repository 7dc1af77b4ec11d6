#pragma once

#include "foundation/XThread.h"

// A second thread base with the contract of XThread, so that one object can run two thread
// bodies: derive from both and call XThread::Start / CThread2::Start by name. Stop waits for
// the body to return; it does not ask it to. The thread itself is an XThread that runs
// Thread2Main.
class CThread2
{
public:
    CThread2() : m_runner(*this) {}
    virtual ~CThread2() = default;

    CThread2(const CThread2 &) = delete;
    CThread2 &operator=(const CThread2 &) = delete;

    // Starts the second thread unless one is held; returns whether a thread is held.
    bool Start() { return m_runner.Start(); }
    // Waits without a time limit for the second thread to return and releases it.
    void Stop() { m_runner.Stop(); }
    bool IsHeld() const { return m_runner.IsHeld(); }

protected:
    // The second thread body; its return value is the thread's exit code.
    virtual unsigned Thread2Main() { return 0; }

private:
    class Runner final : public XThread
    {
    public:
        explicit Runner(CThread2 &owner) : m_owner(owner) {}
        ~Runner() override { Stop(); }

    protected:
        unsigned ThreadMain() override { return m_owner.Thread2Main(); }

    private:
        CThread2 &m_owner;
    };

    Runner m_runner;
};

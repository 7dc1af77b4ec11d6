#pragma once

#include <thread>

// Base of the program's own worker objects: Start runs ThreadMain on a new thread, Stop waits
// for it to return.
//
// Stop does not ask the body to end: each derived class has its own stop flag or event, sets it,
// then calls Stop. The destructor stops and joins a thread that is still held, but by then the
// derived part is already destroyed, so a derived class whose body may still run must signal its
// body to end and call Stop in its own destructor; the base class join is only the last safety
// net for a body that has already returned (or never looks at the derived object again).
class XThread
{
public:
    XThread() = default;
    virtual ~XThread();

    XThread(const XThread &) = delete;
    XThread &operator=(const XThread &) = delete;

    // Starts the thread unless one is already held; returns whether a thread is held.
    bool Start();
    // Waits without a time limit for the held thread to return and releases it. Does nothing
    // when no thread is held, and refuses (with a warning) when called from the thread itself.
    void Stop();

    // Start, Stop, IsHeld and ThreadId belong to the owner's thread.
    bool IsHeld() const { return m_thread.joinable(); }
    // The id of the held thread; a default id when none is held.
    std::thread::id ThreadId() const { return m_thread.get_id(); }

protected:
    // The thread body; its return value is the thread's exit code.
    virtual unsigned ThreadMain() = 0;

private:
    static unsigned ThreadProc(XThread *self);
    unsigned Run();

    std::thread m_thread;
};

/*
 * Runs a derived object's ThreadMain on one std::thread, reached through ThreadProc and Run;
 * whether m_thread is joinable is the only record of a held thread.
 */
#include "foundation/XThread.h"

#include "foundation/Log.h"

#include <system_error>

XThread::~XThread()
{
    // Destroying a std::thread that is still joinable ends the program, so it must be joined or
    // detached first.
    if (!m_thread.joinable())
        return;
    if (m_thread.get_id() == std::this_thread::get_id()) {
        // Destroyed from its own body: nothing can wait for it; let it finish on its own.
        m_thread.detach();
        return;
    }
    m_thread.join();
}

bool XThread::Start()
{
    // A body that has returned stays joinable until joined, so a second run needs Stop first.
    if (m_thread.joinable())
        return true;
    try {
        m_thread = std::thread(&XThread::ThreadProc, this);
    } catch (const std::system_error &error) {
        QV_LOG_WARN("cannot create a thread: %s", error.what());
        return false;
    }
    return true;
}

void XThread::Stop()
{
    if (m_thread.joinable()) {
        if (m_thread.get_id() == std::this_thread::get_id()) {
            QV_LOG_WARN("a thread cannot wait for itself to end");
            return;
        }
        m_thread.join();
    }
}

unsigned XThread::ThreadProc(XThread *self)
{
    return self->Run();
}

unsigned XThread::Run()
{
    return ThreadMain();
}

/*
 * Runs the overridable Thread2Main on one std::thread, which stays held until Stop or the
 * destructor joins it.
 */
#include "media/Thread2.h"

#include "foundation/Log.h"

#include <system_error>

CThread2::~CThread2()
{
    if (!m_thread.joinable())
        return;
    // A thread cannot join itself, and destroying a joinable std::thread ends the program, so it
    // is detached.
    if (m_thread.get_id() == std::this_thread::get_id()) {
        m_thread.detach();
        return;
    }
    m_thread.join();
}

bool CThread2::Start()
{
    // A body that has returned still counts as held: Start runs it again only after Stop.
    if (m_thread.joinable())
        return true;
    try {
        m_thread = std::thread([this] { Thread2Main(); });
    } catch (const std::system_error &error) {
        QV_LOG_WARN("cannot create a thread: %s", error.what());
        return false;
    }
    return true;
}

void CThread2::Stop()
{
    if (!m_thread.joinable())
        return;
    if (m_thread.get_id() == std::this_thread::get_id()) {
        QV_LOG_WARN("a thread cannot wait for itself to end");
        return;
    }
    m_thread.join();
}

/*
 * Repeats a log-in on a worker thread until one succeeds or a stop is requested, then posts the
 * successful record to the room window. Begin ends any earlier run before it stores new settings;
 * the mutex guards those settings and the stop flag, while the counters are atomic.
 */
#include "conference/ConnectServerProgress.h"

#include "foundation/Log.h"

#include "platform/WndCore.h"

#include <chrono>

ConnectServerProgress::~ConnectServerProgress()
{
    // The request comes first, so a worker waiting out its interval wakes at once.
    RequestStop();
    Stop();
}

bool ConnectServerProgress::Begin(HWND room, Attempt attempt, int intervalMs)
{
    RequestStop();
    Stop();
    {
        std::lock_guard lock(m_mutex);
        m_bStop = false;
        m_attempt = std::move(attempt);
        m_hRoom = room;
        m_nIntervalMs = intervalMs;
    }
    m_nFinished = 0;
    m_nAttempts = 0;
    return Start();
}

void ConnectServerProgress::RequestStop()
{
    {
        std::lock_guard lock(m_mutex);
        m_bStop = true;
    }
    m_wake.notify_all();
}

bool ConnectServerProgress::IsStopRequested() const
{
    std::lock_guard lock(m_mutex);
    return m_bStop;
}

unsigned ConnectServerProgress::ThreadMain()
{
    QV_LOG_INFO("Enter ConnectServerProgress");
    m_nFinished = 0;
    bool success = false;
    HWND room = nullptr;
    ConfLoginRecord record;
    {
        std::unique_lock lock(m_mutex);
        room = m_hRoom;
        const Attempt attempt = m_attempt;
        for (;;) {
            // The wait precedes the first attempt too; it returns true only for a stop.
            if (m_wake.wait_for(lock, std::chrono::milliseconds(m_nIntervalMs),
                                [this] { return m_bStop; }))
                break;
            ++m_nAttempts;
            // Unlocked during the attempt, so RequestStop never waits on the network.
            lock.unlock();
            ConfLoginRecord attempted;
            if (attempt)
                attempted = attempt();
            const int result = attempted.result;
            lock.lock();
            if (m_bStop)
                break;
            if (result == 0) {
                record = std::move(attempted);
                success = true;
                break;
            }
            QV_LOG_INFO("ReLoginCS ret=0x%x", unsigned(result));
        }
    }
    if (success) {
        QV_LOG_INFO("重连线程重连成功");
        ::PostMessage(room, WM_CONNECT_STATE, 2, 0, MakeMessageData(std::move(record)));
    } else {
        QV_LOG_INFO("退出重连线程");
    }
    m_nFinished = 1;
    QV_LOG_INFO("Leave ConnectServerProgress");
    return 0;
}

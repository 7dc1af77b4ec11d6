/*
 * Makes one connection attempt per Start and posts the outcome to the target window. Start stores
 * the inputs before the thread begins, and ThreadMain reads them there. They carry no lock, so
 * Start first turns down a running attempt and joins an ended one.
 */
#include "login/LoginWorker.h"

#include "foundation/Log.h"
#include "platform/WndCore.h"

#include <chrono>
#include <thread>

CLoginWorker::~CLoginWorker()
{
    Join();
}

bool CLoginWorker::Start(HWND target, UINT message, const QString &serverList, Connect connect)
{
    if (m_bBusy.load())
        return false;
    Join();
    m_target = target;
    m_message = message;
    m_strServerList = serverList;
    m_connect = std::move(connect);
    m_bBusy = true;
    if (!XThread::Start()) {
        m_bBusy = false;
        return false;
    }
    return true;
}

void CLoginWorker::Join()
{
    XThread::Stop();
}

unsigned CLoginWorker::ThreadMain()
{
    int result = 0;
    if (m_strServerList.isEmpty()) {
        QV_LOG_WARN("DS服务器IP为空");
    } else {
        result = m_connect ? m_connect(m_strServerList) : 0;
        if (!result)
            QV_LOG_WARN("连接DS服务器失败");
    }
    // Cleared before the post, so the window's handler already finds IsBusy false and may start
    // again.
    m_bBusy = false;
    if (IsWindow(m_target)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ::PostMessage(m_target, m_message, WPARAM(result ? 1 : 0), 0);
    }
    return 0;
}

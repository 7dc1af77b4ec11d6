/*
 * Rotates sources through a set of windows at a timed interval. The worker thread only keeps the
 * time: it queues RunPass to the thread of m_passTarget, where the windows are stepped and the
 * layout is sent. Adding a window starts the thread when it is not running, and removing the last
 * one stops it. The set of eligible ids is guarded by m_csEligible, the thread's wake and stop
 * flags by m_eventLock.
 */
#include "video/VideoCycle.h"

#include "video/DlgVideo.h"
#include "video/RotationHost.h"

#include "foundation/Log.h"
#include "foundation/XAutoMutex.h"

#include <QMetaObject>

#include <chrono>

CVideoCycle::CVideoCycle() = default;

CVideoCycle::~CVideoCycle()
{
    // The thread reads members of this object, so it is stopped before they are destroyed.
    StopThread();
}

bool CVideoCycle::AddCycleWindow(CDlgVideo *window, int placeIndex)
{
    QV_LOG_DEBUG("Enter AddCycleWindow");
    const bool added = CVideoCycleCore::AddCycleWindow(window, placeIndex);
    if (added) {
        QV_LOG_DEBUG("m_lsDlgBase.push_back(), pDlgBase:%p:%d", static_cast<void *>(window),
                     placeIndex);
        if (!m_bRunning.load()) {
            QV_LOG_DEBUG("CVideoCycle::AddCycleWindow StartThread");
            StartThread();
        }
    }
    QV_LOG_DEBUG("Leave AddCycleWindow");
    return added;
}

void CVideoCycle::RemoveCycleWindow(CDlgVideo *window)
{
    QV_LOG_DEBUG("Enter RemoveCycleWindow");
    CVideoCycleCore::RemoveCycleWindow(window);
    if (WindowCount() == 0 && m_bRunning.load())
        StopThread();
    QV_LOG_DEBUG("Leave RemoveCycleWindow");
}

void CVideoCycle::PushBackChannels(uint16_t userId, uint8_t channels, bool broadcastPicture)
{
    // Only with filter 0 do new channels become eligible by themselves. Bit c stands for id userId
    // + c: user 0x100 with channels 0x05 adds 0x100 and 0x102. Bit 7 is not looked at.
    if (m_nFilter.load() == 0) {
        for (int c = 0; c < 7; ++c) {
            if (channels & (1u << c))
                AddEligible(uint16_t(userId + c));
        }
    }
    CVideoCycleCore::PushBackChannels(userId, channels, broadcastPicture);
}

void CVideoCycle::RemoveMediaRange(uint16_t userId)
{
    CVideoCycleCore::RemoveMediaRange(userId);
    // His seven channels out of the filter in one step.
    XAutoMutex lock(&m_csEligible);
    // Near the top of the range userId + 7 would wrap: 0xFFFC + 7 becomes 3 in 16 bits, and the
    // end would lie before the start. The erase then runs to the end of the set instead.
    const auto to = int(userId) + 7 > 0xFFFF ? m_eligible.end()
                                             : m_eligible.lower_bound(uint16_t(userId + 7));
    m_eligible.erase(m_eligible.lower_bound(userId), to);
}

void CVideoCycle::Stop(bool clearAll)
{
    // The thread goes first, so that it queues no further pass while the windows are being
    // stopped. Without clearAll the eligible ids are kept for a later start.
    StopThread();
    StopAllWindows(clearAll);
    if (clearAll) {
        XAutoMutex lock(&m_csEligible);
        m_eligible.clear();
    }
}

// ---- Rotation filter ---------------------------------------------------------------------------

bool CVideoCycle::IsEligible(uint16_t mediaId) const
{
    XAutoMutex lock(&m_csEligible);
    return m_eligible.count(mediaId) != 0;
}

void CVideoCycle::AddEligible(uint16_t mediaId)
{
    XAutoMutex lock(&m_csEligible);
    m_eligible.insert(mediaId);
}

void CVideoCycle::RemoveEligible(uint16_t mediaId)
{
    XAutoMutex lock(&m_csEligible);
    m_eligible.erase(mediaId);
}

int CVideoCycle::CountEligibleCandidates() const
{
    int count = 0;
    // IsEligible takes the lock anew for each id, so the count is not a snapshot if the set
    // changes meanwhile.
    for (uint16_t id : Candidates())
        count += IsEligible(id) ? 1 : 0;
    return count;
}

// ---- The passes --------------------------------------------------------------------------------

int CVideoCycle::RunPass()
{
    // A pass queued before StopThread can still be delivered after it; it ends here without
    // switching a window or sending the layout.
    if (!m_bRunning.load())
        return 0;
    int switched = 0;
    // A copy: the windows call back into the rotation while they switch.
    for (CDlgVideo *window : Windows()) {
        if (!window->IsUsable() || window->height() <= 1)
            continue;
        QV_LOG_DEBUG("Enter DoRecvNextVideo, pDlgBase:%p", static_cast<void *>(window));
        if (Step(window))
            ++switched;
    }
    if (m_pHost)
        m_pHost->SendLayout();
    return switched;
}

void CVideoCycle::AfterWindowCleared()
{
    if (m_pHost)
        m_pHost->SendLayout();
}

void CVideoCycle::StartThread()
{
    {
        std::lock_guard<std::mutex> lock(m_eventLock);
        // The wake flag makes the thread's first wait return at once; the loop clears it and then
        // waits the full first delay. The stop flag set here is cleared by ThreadMain itself.
        m_bWake = true;
        m_bStop = true;
    }
    // Must be set before Start, because ThreadMain leaves its loop as soon as it reads false.
    m_bRunning = true;
    Start();
}

void CVideoCycle::StopThread()
{
    {
        // Changing the flags under the lock keeps the thread from missing the notification between
        // testing its condition and going to sleep.
        std::lock_guard<std::mutex> lock(m_eventLock);
        m_bStop = true;
        m_bRunning = false;
    }
    m_event.notify_all();
    XThread::Stop();
}

unsigned CVideoCycle::ThreadMain()
{
    QV_LOG_DEBUG("Enter CVideoCycle::ThreadProc");
    std::unique_lock<std::mutex> lock(m_eventLock);
    // If StopThread ran before this thread got the lock, its stop flag is lost here, but
    // m_bRunning is already false and the loop is not entered.
    m_bStop = false;
    int timeout = kFirstPassMs;
    while (m_bRunning.load()) {
        const bool signalled = m_event.wait_for(lock, std::chrono::milliseconds(timeout),
                                                [this] { return m_bStop || m_bWake; });
        if (m_bStop)
            break;
        // A wake only restarts the wait with the same timeout; a pass is queued only when the time
        // runs out.
        if (signalled) {
            m_bWake = false;
            continue;
        }
        // Read anew after each timeout, so a changed interval counts from the next wait on.
        timeout = GetInterval();
        QMetaObject::invokeMethod(&m_passTarget, [this] { RunPass(); }, Qt::QueuedConnection);
    }
    QV_LOG_DEBUG("CVideoCycle::ThreadProc Exit");
    return 0;
}

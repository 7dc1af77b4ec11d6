/*
 * Gives Qt objects handles, messages, timers and modal loops in the Windows manner. A window
 * enters the handle table on construction and leaves it on destruction; posting and sending look
 * the handle up there. A posted message travels as a WindowMessageEvent, which HandleEvent unpacks
 * for Dispatch; a sent one reaches Dispatch directly or through a blocking call to the window's
 * thread. Timers live in two maps, m_timers by the caller's id and m_timerIds by Qt's id, which
 * must change together.
 */
#include "platform/WndCore.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHash>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QTimerEvent>

#include <atomic>

namespace {

// The handle table: which handle belongs to which live window.
class WindowTable
{
public:
    static WindowTable &instance()
    {
        static WindowTable table;
        return table;
    }

    HWND add(CWndCore *window)
    {
        QMutexLocker lock(&m_mutex);
        // A counter, not an address: handles start at 1, so null is never one, and a new window
        // does not take over the handle of one that is gone.
        const auto handle = reinterpret_cast<HWND>(++m_next);
        m_windows.insert(handle, window);
        return handle;
    }

    void remove(HWND handle)
    {
        QMutexLocker lock(&m_mutex);
        m_windows.remove(handle);
    }

    bool contains(HWND handle)
    {
        QMutexLocker lock(&m_mutex);
        return m_windows.contains(handle);
    }

    BOOL post(HWND handle, UINT message, WPARAM wParam, LPARAM lParam,
              std::unique_ptr<MessageData> data)
    {
        QMutexLocker lock(&m_mutex);
        CWndCore *window = m_windows.value(handle);
        if (!window)
            return FALSE;
        // Held lock: the window cannot unregister, so its object is alive while we post.
        QCoreApplication::postEvent(window->object(),
                                    new WindowMessageEvent(message, wParam, lParam, std::move(data)));
        return TRUE;
    }

    CWndCore *find(HWND handle)
    {
        QMutexLocker lock(&m_mutex);
        return m_windows.value(handle);
    }

private:
    QMutex m_mutex;
    QHash<HWND, CWndCore *> m_windows;
    std::uintptr_t m_next = 0;
};

} // namespace

CWndCore::CWndCore(QObject *object) : m_object(object), m_hwnd(WindowTable::instance().add(this))
{
}

CWndCore::~CWndCore()
{
    WindowTable::instance().remove(m_hwnd);
    if (m_modalLoop)
        m_modalLoop->exit(IDCANCEL);
}

BOOL CWndCore::PostMessage(UINT message, WPARAM wParam, LPARAM lParam,
                           std::unique_ptr<MessageData> data)
{
    return ::PostMessage(m_hwnd, message, wParam, lParam, std::move(data));
}

LRESULT CWndCore::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::SendMessage(m_hwnd, message, wParam, lParam);
}

UINT_PTR CWndCore::SetTimer(UINT_PTR id, UINT elapseMs)
{
    const auto now = std::chrono::steady_clock::now();
    const auto it = m_timers.find(id);
    // With the same period only the due time moves and the Qt timer runs on; HandleTimerEvent
    // waits for the rest when it fires too early. This saves stopping and starting a timer that is
    // set again often.
    if (it != m_timers.end() && it->second.elapseMs == elapseMs) {
        it->second.due = now + std::chrono::milliseconds(elapseMs);
        return id;
    }
    KillTimer(id);
    Timer timer;
    timer.elapseMs = elapseMs;
    timer.due = now + std::chrono::milliseconds(elapseMs);
    StartQtTimer(id, timer, std::chrono::milliseconds(elapseMs));
    // Qt gives 0 when it cannot start a timer. The old timer with this id is already gone by then.
    if (timer.qtId == 0)
        return 0;
    m_timers[id] = timer;
    return id;
}

// Replaces the Qt timer behind id and keeps m_timerIds in step. On failure qtId is 0 and no entry
// is left; storing timer in m_timers is up to the caller.
void CWndCore::StartQtTimer(UINT_PTR id, Timer &timer, std::chrono::milliseconds interval)
{
    if (timer.qtId != 0) {
        m_object->killTimer(timer.qtId);
        m_timerIds.erase(timer.qtId);
    }
    timer.qtId = m_object->startTimer(interval, Qt::PreciseTimer);
    if (timer.qtId != 0)
        m_timerIds[timer.qtId] = id;
}

BOOL CWndCore::KillTimer(UINT_PTR id)
{
    const auto it = m_timers.find(id);
    if (it == m_timers.end())
        return FALSE;
    m_object->killTimer(it->second.qtId);
    m_timerIds.erase(it->second.qtId);
    m_timers.erase(it);
    return TRUE;
}

int CWndCore::RunModalLoop()
{
    QEventLoop loop;
    // The loop lives on this stack, so the pointer is set only around exec; EndModalLoop does
    // nothing at other times.
    m_modalLoop = &loop;
    m_modalResult = loop.exec();
    m_modalLoop = nullptr;
    return m_modalResult;
}

void CWndCore::EndModalLoop(int result)
{
    if (m_modalLoop)
        m_modalLoop->exit(result);
}

// One handler for each message number: a later call replaces the earlier handler.
void CWndCore::OnMessage(UINT message, Handler handler)
{
    m_handlers[message] = std::move(handler);
}

LRESULT CWndCore::Dispatch(const Message &message)
{
    const auto it = m_handlers.find(message.message);
    if (it != m_handlers.end())
        return it->second(message);
    return DefWindowProc(message);
}

bool CWndCore::HandleEvent(QEvent *event)
{
    if (event->type() != WindowMessageEvent::eventType())
        return false;
    // The event owns the message's data, so a handler must not keep the pointer after it returns.
    // The handler's result is dropped.
    Dispatch(static_cast<WindowMessageEvent *>(event)->message());
    return true;
}

bool CWndCore::HandleTimerEvent(QTimerEvent *event)
{
    const auto it = m_timerIds.find(event->timerId());
    if (it == m_timerIds.end())
        return false;
    const UINT_PTR id = it->second;
    Timer &timer = m_timers[id];
    const auto now = std::chrono::steady_clock::now();
    // Restarted since the Qt timer was set: it waits for the rest (within a millisecond of
    // the due time counts as due).
    const auto rest = std::chrono::ceil<std::chrono::milliseconds>(timer.due - now);
    // A 100 ms timer set at 0 and again at 60 is due at 160. The Qt timer fires at 100, finds 60
    // left and is started for that; at 160 OnTimer runs and the period goes back to 100.
    if (rest > std::chrono::milliseconds(1)) {
        StartQtTimer(id, timer, rest);
        timer.shortened = true;
        return true;
    }
    const std::chrono::milliseconds period(timer.elapseMs);
    timer.due = now + period;
    // Qt timers repeat, so without this the shortened interval would stay.
    if (timer.shortened) {
        timer.shortened = false;
        StartQtTimer(id, timer, period);
    }
    // Comes last because OnTimer may kill this timer, after which the reference above would
    // dangle.
    OnTimer(id);
    return true;
}

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                 std::unique_ptr<MessageData> data)
{
    return WindowTable::instance().post(hwnd, message, wParam, lParam, std::move(data));
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWndCore *window = WindowTable::instance().find(hwnd);
    if (!window)
        return 0;
    const Message m{message, wParam, lParam, nullptr};
    // Called directly on the window's own thread, where a blocking queued call would wait for
    // itself for ever.
    if (window->object()->thread() == QThread::currentThread())
        return window->Dispatch(m);
    LRESULT result = 0;
    QMetaObject::invokeMethod(
        window->object(),
        [hwnd, m, &result] {
            // Looked up again, since the window may have gone while the call was queued; the
            // result then stays 0. Capturing result by reference works because the sender waits
            // here.
            if (CWndCore *target = WindowTable::instance().find(hwnd))
                result = target->Dispatch(m);
        },
        Qt::BlockingQueuedConnection);
    return result;
}

bool IsWindow(HWND hwnd)
{
    return hwnd && WindowTable::instance().contains(hwnd);
}

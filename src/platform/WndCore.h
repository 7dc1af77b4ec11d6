#pragma once

#include "platform/WindowMessage.h"
#include "platform/WinTypes.h"

#include <QObject>

#include <chrono>
#include <functional>
#include <map>
#include <memory>

class QEventLoop;
class QTimerEvent;

// What every window of the program has of a Windows window: a handle that other threads post
// to, one message table through which posted and sent messages are dispatched, numbered timers
// and a modal loop. Windows get it through CWndT<QtBase>.
class CWndCore
{
public:
    using Handler = std::function<LRESULT(const Message &)>;

    explicit CWndCore(QObject *object);
    virtual ~CWndCore();

    CWndCore(const CWndCore &) = delete;
    CWndCore &operator=(const CWndCore &) = delete;

    HWND GetSafeHwnd() const { return m_hwnd; }
    QObject *object() const { return m_object; }

    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0,
                     std::unique_ptr<MessageData> data = {});
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    // Starts timer id, or restarts it with the new period when it runs already.
    UINT_PTR SetTimer(UINT_PTR id, UINT elapseMs);
    // Stops timer id; an unknown id is harmless and returns FALSE.
    BOOL KillTimer(UINT_PTR id);
    bool IsTimerRunning(UINT_PTR id) const { return m_timers.count(id) != 0; }

    // A window that is never shown runs its own modal loop.
    int RunModalLoop();
    void EndModalLoop(int result);
    bool IsInModalLoop() const { return m_modalLoop != nullptr; }

    // Dispatches one message through the window's table; unhandled messages give 0.
    LRESULT Dispatch(const Message &message);

protected:
    virtual void OnTimer(UINT_PTR id) {}
    // Called for messages that the table does not hold.
    virtual LRESULT DefWindowProc(const Message &message) { return 0; }

    void OnMessage(UINT message, Handler handler);

    template <class T>
    void OnMessage(UINT message, LRESULT (T::*fn)(WPARAM, LPARAM))
    {
        T *self = static_cast<T *>(this);
        OnMessage(message, [self, fn](const Message &m) { return (self->*fn)(m.wParam, m.lParam); });
    }

    template <class T>
    void OnMessage(UINT message, LRESULT (T::*fn)(const Message &))
    {
        T *self = static_cast<T *>(this);
        OnMessage(message, [self, fn](const Message &m) { return (self->*fn)(m); });
    }

    // Hooks for CWndT: true when the event was a window message or one of our timers.
    bool HandleEvent(QEvent *event);
    bool HandleTimerEvent(QTimerEvent *event);

private:
    QObject *m_object;
    HWND m_hwnd;
    std::map<UINT, Handler> m_handlers;
    // A restart at the same period only moves the timer's due time, without registering a new
    // timer (a window that restarts a timer on every one of a crowd's commands): the Qt timer
    // that fires before it is set again for the rest.
    struct Timer
    {
        int qtId = 0;
        UINT elapseMs = 0;
        std::chrono::steady_clock::time_point due;
        bool shortened = false;     // the Qt timer runs for the rest of a restart, not the period
    };
    void StartQtTimer(UINT_PTR id, Timer &timer, std::chrono::milliseconds interval);

    std::map<UINT_PTR, Timer> m_timers; // window timer id -> its timer
    std::map<int, UINT_PTR> m_timerIds; // Qt timer id -> window timer id
    QEventLoop *m_modalLoop = nullptr;
    int m_modalResult = 0;
};

// Posts a message to the window's thread; FALSE when no such window exists (any more).
// Safe from every thread.
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0,
                 std::unique_ptr<MessageData> data = {});

// Calls the window's handler and returns its result: directly on the window's thread,
// blocking until the window's thread has handled it from any other thread.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

// Whether a window with this handle exists.
bool IsWindow(HWND hwnd);

// A Qt class QtBase (QWidget, QDialog, QObject ...) with the window core mixed in.
template <class QtBase>
class CWndT : public QtBase, public CWndCore
{
public:
    template <class... Args>
    explicit CWndT(Args &&...args) : QtBase(std::forward<Args>(args)...), CWndCore(this)
    {
    }

protected:
    bool event(QEvent *e) override
    {
        if (CWndCore::HandleEvent(e))
            return true;
        return QtBase::event(e);
    }

    void timerEvent(QTimerEvent *e) override
    {
        if (!CWndCore::HandleTimerEvent(e))
            QtBase::timerEvent(e);
    }
};

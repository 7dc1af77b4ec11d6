#pragma once

#include "foundation/XThread.h"
#include "platform/WinTypes.h"

#include <QString>

#include <atomic>
#include <functional>

// The log-in form's connection to the data server, on a thread of its own. Everything it
// needs is handed over when it starts; it touches no window and reports only by posting the
// result (1 connected, 0 not) to the form. The owner joins it before the form goes away.
class CLoginWorker : public XThread
{
public:
    // Connects to one of the ";"-separated addresses; non-zero when connected.
    using Connect = std::function<int(const QString &serverList)>;

    CLoginWorker() = default;
    ~CLoginWorker() override;

    // Starts an attempt; false while one runs already.
    bool Start(HWND target, UINT message, const QString &serverList, Connect connect);
    // Waits for the attempt to end.
    void Join();
    // True from Start until the connection attempt has ended.
    bool IsBusy() const { return m_bBusy.load(); }

protected:
    unsigned ThreadMain() override;

private:
    HWND m_target = nullptr;
    UINT m_message = 0;
    QString m_strServerList;
    Connect m_connect;
    std::atomic<bool> m_bBusy{false};
};

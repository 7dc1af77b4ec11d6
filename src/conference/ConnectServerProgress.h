#pragma once

#include "conference/ConfLoginRecord.h"
#include "foundation/XThread.h"

#include "platform/WinTypes.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

// The reconnect worker: every interval it logs in to the conference again, on its own thread,
// so that the windows keep answering while a connection attempt waits on the network. After a
// successful log-in it posts WM_USER+263 with 2 to its target, carrying the log-in's record
// (ConfLoginRecord), which the UI thread takes over. A stop request ends it between two
// attempts; an attempt under way is allowed to finish, and its result is dropped.
class ConnectServerProgress : public XThread
{
public:
    // One log-in attempt (the controller's re-log-in fetch); its result 0 on success.
    using Attempt = std::function<ConfLoginRecord()>;
    static constexpr UINT WM_CONNECT_STATE = WM_USER + 263;
    static constexpr int kRetryIntervalMs = 2000;

    ConnectServerProgress() = default;
    ~ConnectServerProgress() override;

    // Starts a new run (a finished earlier run is released first). False when the thread
    // cannot be created.
    bool Begin(HWND target, Attempt attempt, int intervalMs = kRetryIntervalMs);
    // Ends the run: no further attempt, no success message. Never waits.
    void RequestStop();
    bool IsStopRequested() const;
    // 1 once the body has ended; 0 while it runs or before it started.
    int IsFinished() const { return m_nFinished.load(); }
    // Attempts asked for in this run.
    int Attempts() const { return m_nAttempts.load(); }

protected:
    unsigned ThreadMain() override;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_bStop = false;
    Attempt m_attempt;
    HWND m_hRoom = nullptr;
    int m_nIntervalMs = kRetryIntervalMs;
    std::atomic<int> m_nFinished{0};
    std::atomic<int> m_nAttempts{0};
};

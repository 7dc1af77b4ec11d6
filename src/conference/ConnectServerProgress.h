#pragma once

#include "foundation/XThread.h"

#include "platform/WinTypes.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

// The reconnect worker. It only paces the attempts: every interval it asks the reconnect
// dialog (a posted message) to log in again on the UI thread and waits for the result that
// the dialog reports back. After a successful log-in it posts WM_USER+263 with 2 to the room
// window. A stop request ends it at once, also while it waits for an attempt.
class ConnectServerProgress : public XThread
{
public:
    // Asks the dialog for one attempt; the dialog answers with ReportResult.
    static constexpr UINT WM_RECONNECT_ATTEMPT = WM_USER + 1263;
    static constexpr UINT WM_CONNECT_STATE = WM_USER + 263;
    static constexpr int kRetryIntervalMs = 2000;

    ConnectServerProgress() = default;
    ~ConnectServerProgress() override;

    // Starts a new run (a finished earlier run is released first). False when the thread
    // cannot be created.
    bool Begin(HWND dialog, HWND room, int intervalMs = kRetryIntervalMs);
    // Ends the run: no further attempt, no success message. Never waits.
    void RequestStop();
    bool IsStopRequested() const;
    // The result of the attempt asked for; ignored when no attempt is awaited.
    void ReportResult(int result);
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
    bool m_bAwaiting = false;
    int m_nResult = -1;
    HWND m_hDialog = nullptr;
    HWND m_hRoom = nullptr;
    int m_nIntervalMs = kRetryIntervalMs;
    std::atomic<int> m_nFinished{0};
    std::atomic<int> m_nAttempts{0};
};

#pragma once

#include "interfaces/WebRecords.h"
#include "platform/WinTypes.h"

#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class IWebManager;

// Keeps the web conference list and the web address book up to date in the background after
// a web log-in. Each list has its own thread that waits for its wake-up (or 30 minutes),
// fetches through the web manager, sorts, compares with the stored copy and, only when
// something changed, replaces the copy and posts WM_USER+252 to the page that shows it (and
// for the conference list WM_USER+3002 with wParam 3 to the start-up window). The windows
// read copies of the stored lists on the UI thread.
//
// Stop never waits: each run's threads share its state (lists, events, stop mark) with this
// object, and a thread still inside a web call when its run is stopped finishes that call,
// drops what it fetched and ends on its own.
class CWebListRefresher
{
public:
    static constexpr int kPeriodMs = 30 * 60 * 1000;
    static constexpr int kContactsValue = 50;

    // How long a new web log-in gives the last one's threads to end (on a worker thread).
    static constexpr int kEndWaitMs = 5000;

    CWebListRefresher();
    // Stops the run without waiting; a thread still in a web call ends after it, silently.
    // The web manager outlives the refresher (it lives until the process ends).
    ~CWebListRefresher();

    CWebListRefresher(const CWebListRefresher &) = delete;
    CWebListRefresher &operator=(const CWebListRefresher &) = delete;

    // Set before Start; the manager's list calls must be safe from another thread, and the
    // manager must outlive every call made on it.
    void SetManager(IWebManager *manager) { m_manager = manager; }
    // Conference names that never reach the list: each may hold one "%s" that stands for any
    // text (the instant, point-to-point and test meetings).
    void SetSkippedNames(const QStringList &patterns);
    void SetOwnWebId(uint32_t webId);
    // Windows told about changes; null or gone windows are skipped.
    void SetListPage(HWND hwnd);
    void SetAddrBookPage(HWND hwnd);
    void SetStartupWindow(HWND hwnd);

    // Starts both threads, each fetching at once. Does nothing while they run.
    void Start();
    bool IsRunning() const { return m_running; }
    // Wakes a thread for a fetch now.
    void SignalConfList();
    void SignalAddrBook();
    bool IsConfListDone() const;
    bool IsAddrBookDone() const;
    // True once the first fetch after a start has finished (and from then on).
    bool IsConfListIdle();
    bool IsAddrBookIdle();
    // Ends the run at once and empties the lists; a thread inside a web call ends after it.
    void Stop();
    // Waits at most ms for every thread of earlier runs to end; false when one is still in a
    // web call. Before the web manager's log-in state changes (a new log-in).
    bool WaitThreadsEnded(int ms);

    std::vector<ST_WEB_CONF_INFO> ConfList() const;
    std::vector<ST_WEB_CONTACT> AddressBook() const;
    ST_WEB_CONTACT OwnEntry() const;
    ST_WEB_ACCOUNT_INFO AccountInfo() const;

    // True when the record's name holds one of the skipped names.
    bool IsSkipped(const ST_WEB_CONF_INFO &info) const;

private:
    struct Run;
    struct Threads;

    IWebManager *m_manager = nullptr;
    std::vector<QStringList> m_skipped;   // each pattern split at its "%s"
    uint32_t m_ownWebId = 0;
    HWND m_listPage = nullptr;
    HWND m_addrBookPage = nullptr;
    HWND m_startup = nullptr;
    bool m_confWaiting = true;   // UI thread only
    bool m_bookWaiting = true;
    bool m_running = false;
    // The state of the current run (an empty one between runs), shared with its threads.
    std::shared_ptr<Run> m_run;
    // Every thread of every run, counted until it ends.
    std::shared_ptr<Threads> m_threads;
};

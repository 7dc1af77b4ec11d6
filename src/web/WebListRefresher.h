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
class QThread;

// Keeps the web conference list and the web address book up to date in the background after
// a web log-in. Each list has its own thread that waits for its wake-up (or 30 minutes),
// fetches through the web manager, sorts, compares with the stored copy and, only when
// something changed, replaces the copy and posts WM_USER+252 to the page that shows it (and
// for the conference list WM_USER+3002 with wParam 3 to the start-up window). The windows
// read copies of the stored lists on the UI thread.
class CWebListRefresher
{
public:
    static constexpr int kPeriodMs = 30 * 60 * 1000;
    // How long Stop waits for the threads: 100 checks, 50 ms apart.
    static constexpr int kStopChecks = 100;
    static constexpr int kStopCheckMs = 50;
    static constexpr int kContactsValue = 50;

    CWebListRefresher();
    ~CWebListRefresher();

    CWebListRefresher(const CWebListRefresher &) = delete;
    CWebListRefresher &operator=(const CWebListRefresher &) = delete;

    // Set before Start; the manager's list calls must be safe from another thread.
    void SetManager(IWebManager *manager) { m_manager = manager; }
    // Conference names that never reach the list: each may hold one "%s" that stands for any
    // text (the instant, point-to-point and test meetings).
    void SetSkippedNames(const QStringList &patterns);
    void SetOwnWebId(uint32_t webId) { m_ownWebId = webId; }
    // Windows told about changes; null or gone windows are skipped.
    void SetListPage(HWND hwnd) { m_listPage = hwnd; }
    void SetAddrBookPage(HWND hwnd) { m_addrBookPage = hwnd; }
    void SetStartupWindow(HWND hwnd) { m_startup = hwnd; }

    // Starts both threads, each fetching at once. Does nothing while they run.
    void Start();
    bool IsRunning() const { return m_running; }
    // Wakes a thread for a fetch now.
    void SignalConfList();
    void SignalAddrBook();
    bool IsConfListDone() const { return m_confDone.load() != 0; }
    bool IsAddrBookDone() const { return m_bookDone.load() != 0; }
    // True once the first fetch after a start has finished (and from then on).
    bool IsConfListIdle();
    bool IsAddrBookIdle();
    // Ends both threads (a thread in a web call ends after that call) and empties the lists.
    void Stop();

    std::vector<ST_WEB_CONF_INFO> ConfList() const;
    std::vector<ST_WEB_CONTACT> AddressBook() const;
    ST_WEB_CONTACT OwnEntry() const;
    ST_WEB_ACCOUNT_INFO AccountInfo() const;

    // True when the record's name holds one of the skipped names.
    bool IsSkipped(const ST_WEB_CONF_INFO &info) const;

private:
    // An auto-reset event.
    struct Event
    {
        std::mutex mutex;
        std::condition_variable cv;
        bool set = false;
        void Set();
        // False on time-out.
        bool Wait(int ms);
    };

    void ConfListLoop();
    void AddrBookLoop();
    bool Stopping() const { return m_stop.load() != 0; }

    IWebManager *m_manager = nullptr;
    std::vector<QStringList> m_skipped;   // each pattern split at its "%s"
    std::atomic<uint32_t> m_ownWebId{0};
    std::atomic<HWND> m_listPage{nullptr};
    std::atomic<HWND> m_addrBookPage{nullptr};
    std::atomic<HWND> m_startup{nullptr};

    std::atomic<int> m_confDone{0};
    std::atomic<int> m_bookDone{0};
    std::atomic<int> m_stop{0};
    bool m_confWaiting = true;   // UI thread only
    bool m_bookWaiting = true;
    bool m_running = false;
    Event m_confEvent;
    Event m_bookEvent;

    mutable std::mutex m_confLock;
    std::vector<ST_WEB_CONF_INFO> m_confs;
    mutable std::mutex m_bookLock;
    std::vector<ST_WEB_CONTACT> m_book;
    ST_WEB_CONTACT m_own{};
    ST_WEB_ACCOUNT_INFO m_account{};

    std::unique_ptr<QThread> m_confThread;
    std::unique_ptr<QThread> m_bookThread;
};

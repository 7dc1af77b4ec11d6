/*
 * Runs two background loops, one for conferences and one for contacts, and hands the windows
 * copies of what they fetched. Each loop waits on its event, fetches into a vector of its own,
 * tidies and sorts it, and swaps it with the stored list under a lock before posting a message.
 * Start fills a fresh Run and lends it to both threads; Stop marks that Run as stopped and puts an
 * empty one in its place, so a late thread can only write to state that is no longer read. A
 * second shared object, Threads, outlives the single runs and counts the threads still alive.
 */
#include "web/WebListRefresher.h"

#include "foundation/AheadWork.h"
#include "foundation/Log.h"
#include "interfaces/IWebManager.h"
#include "interfaces/RecordText.h"
#include "platform/WndCore.h"
#include "web/WebConfOrder.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

constexpr UINT kListChanged = WM_USER + 252;
constexpr UINT kStartupListChanged = WM_USER + 3002;

// An auto-reset event.
struct Event
{
    std::mutex mutex;
    std::condition_variable cv;
    bool set = false;

    // A Set with nobody waiting is remembered until the next Wait, and several Sets before that
    // Wait count as one.
    void Set()
    {
        {
            std::lock_guard lock(mutex);
            set = true;
        }
        cv.notify_one();
    }
    // False on time-out.
    bool Wait(int ms)
    {
        std::unique_lock lock(mutex);
        const bool woken = cv.wait_for(lock, std::chrono::milliseconds(ms), [this] { return set; });
        set = false;
        return woken;
    }
};

// True when the pieces of one pattern occur in the name in their order, with any text before,
// between and after them. The pieces "a" and "b" match "xaYb" (a at 1, search goes on from 2, b at
// 3) but not "ba", where nothing is left after the a.
bool NameMatches(const QString &name, const std::vector<QStringList> &skipped)
{
    for (const QStringList &parts : skipped) {
        qsizetype at = 0;
        bool found = true;
        for (const QString &part : parts) {
            const qsizetype hit = name.indexOf(part, at);
            if (hit < 0) {
                found = false;
                break;
            }
            at = hit + part.size();
        }
        if (found)
            return true;
    }
    return false;
}

} // namespace

// What one run's threads and the UI thread share. The threads hold it as long as they live,
// so a stopped run's late thread never reaches the refresher itself.
struct CWebListRefresher::Run
{
    // The manager and the skipped names are written before the threads start and not changed
    // afterwards, so the threads read them without a lock.
    IWebManager *manager = nullptr;
    std::vector<QStringList> skipped;
    // Atomic because the setters may change the id and the windows while the threads run.
    std::atomic<uint32_t> ownWebId{0};
    std::atomic<HWND> listPage{nullptr};
    std::atomic<HWND> addrBookPage{nullptr};
    std::atomic<HWND> startup{nullptr};
    std::atomic<int> stop{0};
    std::atomic<int> confDone{0};
    std::atomic<int> bookDone{0};
    Event confEvent;
    Event bookEvent;
    mutable std::mutex confLock;
    std::vector<ST_WEB_CONF_INFO> confs;
    // Guards the own entry and the account record as well as the book.
    mutable std::mutex bookLock;
    std::vector<ST_WEB_CONTACT> book;
    ST_WEB_CONTACT own{};
    ST_WEB_ACCOUNT_INFO account{};

    bool Stopping() const { return stop.load() != 0; }
    void ConfListLoop();
    void AddrBookLoop();
};

void CWebListRefresher::Run::ConfListLoop()
{
    QV_LOG_DEBUG("进入刷新会议列表线程");
    std::vector<ST_WEB_CONF_INFO> fresh;
    for (;;) {
        // The result is not needed: a signal and a time-out both lead to a fetch. Stop wakes the
        // thread through the same event, hence the check that follows.
        confEvent.Wait(kPeriodMs);
        if (Stopping())
            break;
        fresh.clear();
        const int result = manager ? manager->GetConfList(fresh) : -1;
        if (Stopping())
            break;
        // A failed fetch is logged but does not end the round: what the vector holds, nothing when
        // there is no manager, goes through the same steps.
        if (result != 0)
            QV_LOG_WARN("the web conference list could not be fetched");
        fresh.erase(std::remove_if(fresh.begin(), fresh.end(),
                                   [this](const ST_WEB_CONF_INFO &info) {
                                       return NameMatches(RecordText::Wide(info.confName),
                                                          skipped);
                                   }),
                    fresh.end());
        WebConfOrder::Sort(fresh);
        bool changed = false;
        {
            // Only the comparison and the swap happen under the lock, so a window asking for the
            // list does not wait for the web call. The swap comes before the messages, so a window
            // that reads on receiving one finds the new list.
            std::lock_guard lock(confLock);
            changed = !WebConfOrder::ListsEqual(fresh, confs);
            if (changed)
                confs.swap(fresh);
        }
        if (Stopping())
            break;
        if (!changed) {
            QV_LOG_DEBUG("重新刷新WEB会议列表，数据没有改变");
        } else {
            // The portal's list page may not be made yet; the start-up window is told anyway.
            if (HWND page = listPage.load(); page && ::IsWindow(page))
                ::PostMessage(page, kListChanged, 0, 0);
            QV_LOG_DEBUG("重新刷新WEB会议列表成功");
            if (HWND window = startup.load())
                ::PostMessage(window, kStartupListChanged, 3, 0);
        }
        confDone = 1;
    }
    confDone = 1;
}

void CWebListRefresher::Run::AddrBookLoop()
{
    QV_LOG_DEBUG("进入WEB刷新通讯录线程");
    ST_WEB_ACCOUNT_INFO fetched{};
    // The account is fetched once per run, before the first wait, and into a local record so that
    // the lock is not held during the call.
    if (manager && manager->GetAccountInfo(&fetched) == 0 && !Stopping()) {
        std::lock_guard lock(bookLock);
        account = fetched;
    }
    std::vector<ST_WEB_CONTACT> fresh;
    for (;;) {
        bookEvent.Wait(kPeriodMs);
        if (Stopping())
            break;
        fresh.clear();
        const int result = manager ? manager->GetContacts(kContactsValue, fresh) : -1;
        if (Stopping())
            break;
        if (result != 0)
            QV_LOG_WARN("the web address book could not be fetched");
        // Read anew in each round, so an id set during the run counts from the next fetch.
        const uint32_t ownId = ownWebId.load();
        const auto self = std::find_if(fresh.begin(), fresh.end(), [ownId](const ST_WEB_CONTACT &c) {
            return c.contactId == ownId;
        });
        if (self == fresh.end()) {
            QV_LOG_WARN("没有在web用户列表中找到自己 ID=%d", int(ownId));
        } else {
            {
                // The entry is copied before the erase below makes the iterator invalid. When the
                // own id is not in the list, the earlier entry stays.
                std::lock_guard lock(bookLock);
                own = *self;
            }
            fresh.erase(self);
        }
        WebConfOrder::SortContacts(fresh);
        if (Stopping())
            break;
        bool changed = false;
        {
            std::lock_guard lock(bookLock);
            changed = !WebConfOrder::ContactListsEqual(fresh, book);
            if (changed)
                book.swap(fresh);
        }
        if (Stopping())
            break;
        if (!changed) {
            QV_LOG_DEBUG("刷新web通讯录列表，数据没有改变");
        } else if (HWND page = addrBookPage.load(); page && ::IsWindow(page)) {
            ::PostMessage(page, kListChanged, 0, 0);
            QV_LOG_DEBUG("重新刷新通讯录列表成功");
        }
        bookDone = 1;
    }
    bookDone = 1;
}

struct CWebListRefresher::Threads
{
    // Set at the program's end: a thread that ends later says nothing, the log may be gone.
    std::atomic<bool> quiet{false};
    std::mutex mutex;
    std::condition_variable ended;
    int live = 0;

    // Called by the starter, not by the new thread: otherwise a wait could see a count of 0 while
    // a thread is still about to begin.
    void Begin()
    {
        std::lock_guard lock(mutex);
        ++live;
    }
    void End()
    {
        {
            std::lock_guard lock(mutex);
            --live;
        }
        ended.notify_all();
    }
    bool WaitAllEnded(int ms)
    {
        std::unique_lock lock(mutex);
        return ended.wait_for(lock, std::chrono::milliseconds(ms), [this] { return live == 0; });
    }
};

CWebListRefresher::CWebListRefresher()
    : m_run(std::make_shared<Run>())
    , m_threads(std::make_shared<Threads>())
{
}

CWebListRefresher::~CWebListRefresher()
{
    // Nobody waits here: a thread still in a web call finishes it on its own, touching nothing
    // but its run's state, which it shares.
    m_threads->quiet = true;
    // The quiet mark is set before this call, because Stop wakes the threads and one could reach
    // its closing log line at once.
    Stop();
}

void CWebListRefresher::SetSkippedNames(const QStringList &patterns)
{
    m_skipped.clear();
    for (const QString &pattern : patterns) {
        // An empty pattern would split into one empty piece, which is found in every name, and so
        // would skip all conferences.
        if (!pattern.isEmpty())
            m_skipped.push_back(pattern.split(QStringLiteral("%s")));
    }
}

// Like the window setters below, keeps the value twice: in the object for the next Start, and in
// the current run for threads already working.
void CWebListRefresher::SetOwnWebId(uint32_t webId)
{
    m_ownWebId = webId;
    m_run->ownWebId = webId;
}

void CWebListRefresher::SetListPage(HWND hwnd)
{
    m_listPage = hwnd;
    m_run->listPage = hwnd;
}

void CWebListRefresher::SetAddrBookPage(HWND hwnd)
{
    m_addrBookPage = hwnd;
    m_run->addrBookPage = hwnd;
}

void CWebListRefresher::SetStartupWindow(HWND hwnd)
{
    m_startup = hwnd;
    m_run->startup = hwnd;
}

bool CWebListRefresher::IsSkipped(const ST_WEB_CONF_INFO &info) const
{
    return NameMatches(RecordText::Wide(info.confName), m_skipped);
}

void CWebListRefresher::Start()
{
    if (m_running)
        return;
    auto run = std::make_shared<Run>();
    run->manager = m_manager;
    run->skipped = m_skipped;
    run->ownWebId = m_ownWebId;
    run->listPage = m_listPage;
    run->addrBookPage = m_addrBookPage;
    run->startup = m_startup;
    m_run = run;
    m_confWaiting = true;
    m_bookWaiting = true;
    m_running = true;
    // The events are set before the threads exist; they stay set, so each thread's first wait
    // returns at once.
    SignalConfList();
    SignalAddrBook();
    const std::shared_ptr<Threads> threads = m_threads;
    threads->Begin();
    AheadWork::StartDetached([run, threads] {
        run->ConfListLoop();
        if (!threads->quiet.load())
            QV_LOG_DEBUG("退出刷新会议列表线程");
        threads->End();
    });
    threads->Begin();
    AheadWork::StartDetached([run, threads] {
        run->AddrBookLoop();
        if (!threads->quiet.load())
            QV_LOG_DEBUG("退出WEB刷新通讯录线程");
        threads->End();
    });
}

void CWebListRefresher::SignalConfList()
{
    // Cleared before the event is set: the other way round, a quick thread could report done and
    // have that wiped out.
    m_run->confDone = 0;
    m_run->confEvent.Set();
}

void CWebListRefresher::SignalAddrBook()
{
    m_run->bookDone = 0;
    m_run->bookEvent.Set();
}

bool CWebListRefresher::IsConfListDone() const
{
    return m_run->confDone.load() != 0;
}

bool CWebListRefresher::IsAddrBookDone() const
{
    return m_run->bookDone.load() != 0;
}

// Once it has returned true it stays true, even when a later signal clears the done mark, until
// Start or Stop sets the waiting mark again.
bool CWebListRefresher::IsConfListIdle()
{
    if (!m_confWaiting)
        return true;
    if (!IsConfListDone())
        return false;
    m_confWaiting = false;
    return true;
}

bool CWebListRefresher::IsAddrBookIdle()
{
    if (!m_bookWaiting)
        return true;
    if (!IsAddrBookDone())
        return false;
    m_bookWaiting = false;
    return true;
}

void CWebListRefresher::Stop()
{
    if (!m_running)
        return;
    const std::shared_ptr<Run> old = m_run;
    // The mark comes before the events, so that a thread woken by them sees it and leaves its
    // loop.
    old->stop = 1;
    old->confEvent.Set();
    old->bookEvent.Set();
    if (!(old->confDone.load() && old->bookDone.load()))
        QV_LOG_INFO("a web list fetch is under way: it ends on its own");
    // The lists read as empty from now on; the old run's threads keep only their own copy.
    m_run = std::make_shared<Run>();
    m_run->ownWebId = m_ownWebId;
    m_confWaiting = true;
    m_bookWaiting = true;
    m_running = false;
}

// The current run's threads count too, and they end only after Stop, so call Stop first; otherwise
// the wait runs to its time-out.
bool CWebListRefresher::WaitThreadsEnded(int ms)
{
    return m_threads->WaitAllEnded(ms);
}

std::vector<ST_WEB_CONF_INFO> CWebListRefresher::ConfList() const
{
    std::lock_guard lock(m_run->confLock);
    return m_run->confs;
}

std::vector<ST_WEB_CONTACT> CWebListRefresher::AddressBook() const
{
    std::lock_guard lock(m_run->bookLock);
    return m_run->book;
}

// A zeroed record until a fetch has found the own id. It is locked separately from AddressBook, so
// the two calls may show different rounds.
ST_WEB_CONTACT CWebListRefresher::OwnEntry() const
{
    std::lock_guard lock(m_run->bookLock);
    return m_run->own;
}

ST_WEB_ACCOUNT_INFO CWebListRefresher::AccountInfo() const
{
    std::lock_guard lock(m_run->bookLock);
    return m_run->account;
}

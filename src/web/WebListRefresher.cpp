#include "web/WebListRefresher.h"

#include "foundation/Log.h"
#include "interfaces/IWebManager.h"
#include "interfaces/RecordText.h"
#include "platform/WndCore.h"
#include "web/WebConfOrder.h"

#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

constexpr UINT kListChanged = WM_USER + 252;
constexpr UINT kStartupListChanged = WM_USER + 3002;

} // namespace

void CWebListRefresher::Event::Set()
{
    {
        std::lock_guard lock(mutex);
        set = true;
    }
    cv.notify_one();
}

bool CWebListRefresher::Event::Wait(int ms)
{
    std::unique_lock lock(mutex);
    const bool woken = cv.wait_for(lock, std::chrono::milliseconds(ms), [this] { return set; });
    set = false;
    return woken;
}

CWebListRefresher::CWebListRefresher() = default;

CWebListRefresher::~CWebListRefresher()
{
    Stop();
}

void CWebListRefresher::SetSkippedNames(const QStringList &patterns)
{
    m_skipped.clear();
    for (const QString &pattern : patterns) {
        if (!pattern.isEmpty())
            m_skipped.push_back(pattern.split(QStringLiteral("%s")));
    }
}

bool CWebListRefresher::IsSkipped(const ST_WEB_CONF_INFO &info) const
{
    const QString name = RecordText::Wide(info.confName);
    for (const QStringList &parts : m_skipped) {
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

void CWebListRefresher::Start()
{
    if (m_running)
        return;
    m_confWaiting = true;
    m_bookWaiting = true;
    m_stop = 0;
    m_running = true;
    SignalConfList();
    m_confThread.reset(QThread::create([this] { ConfListLoop(); }));
    m_confThread->start();
    SignalAddrBook();
    m_bookThread.reset(QThread::create([this] { AddrBookLoop(); }));
    m_bookThread->start();
}

void CWebListRefresher::SignalConfList()
{
    m_confDone = 0;
    m_confEvent.Set();
}

void CWebListRefresher::SignalAddrBook()
{
    m_bookDone = 0;
    m_bookEvent.Set();
}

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
    m_stop = 1;
    SignalConfList();
    SignalAddrBook();
    // A thread still inside a web call after the checks is waited for without limit: it
    // reads this object's lists and must end before they go.
    for (int i = 0; i < kStopChecks && !(IsConfListDone() && IsAddrBookDone()); ++i)
        QThread::msleep(kStopCheckMs);
    if (!(IsConfListDone() && IsAddrBookDone()))
        QV_LOG_WARN("the web refresh threads did not stop in time");
    m_confThread->wait();
    m_bookThread->wait();
    m_confThread.reset();
    m_bookThread.reset();
    m_stop = 0;
    m_confDone = 0;
    m_bookDone = 0;
    m_confWaiting = true;
    m_bookWaiting = true;
    m_running = false;
    {
        std::lock_guard lock(m_bookLock);
        m_book.clear();
    }
    std::lock_guard lock(m_confLock);
    m_confs.clear();
}

std::vector<ST_WEB_CONF_INFO> CWebListRefresher::ConfList() const
{
    std::lock_guard lock(m_confLock);
    return m_confs;
}

std::vector<ST_WEB_CONTACT> CWebListRefresher::AddressBook() const
{
    std::lock_guard lock(m_bookLock);
    return m_book;
}

ST_WEB_CONTACT CWebListRefresher::OwnEntry() const
{
    std::lock_guard lock(m_bookLock);
    return m_own;
}

ST_WEB_ACCOUNT_INFO CWebListRefresher::AccountInfo() const
{
    std::lock_guard lock(m_bookLock);
    return m_account;
}

void CWebListRefresher::ConfListLoop()
{
    QV_LOG_DEBUG("进入刷新会议列表线程");
    std::vector<ST_WEB_CONF_INFO> fresh;
    for (;;) {
        m_confEvent.Wait(kPeriodMs);
        if (Stopping())
            break;
        fresh.clear();
        if (m_manager && m_manager->GetConfList(fresh) != 0)
            QV_LOG_WARN("the web conference list could not be fetched");
        if (Stopping())
            break;
        fresh.erase(std::remove_if(fresh.begin(), fresh.end(),
                                   [this](const ST_WEB_CONF_INFO &info) { return IsSkipped(info); }),
                    fresh.end());
        WebConfOrder::Sort(fresh);
        bool changed = false;
        {
            std::lock_guard lock(m_confLock);
            changed = !WebConfOrder::ListsEqual(fresh, m_confs);
            if (changed)
                m_confs.swap(fresh);
        }
        if (Stopping())
            break;
        if (!changed) {
            QV_LOG_DEBUG("重新刷新WEB会议列表，数据没有改变");
        } else if (HWND page = m_listPage.load(); page && ::IsWindow(page)) {
            ::PostMessage(page, kListChanged, 0, 0);
            QV_LOG_DEBUG("重新刷新WEB会议列表成功");
            if (HWND startup = m_startup.load())
                ::PostMessage(startup, kStartupListChanged, 3, 0);
        }
        m_confDone = 1;
    }
    m_confDone = 1;
    QV_LOG_DEBUG("退出刷新会议列表线程");
}

void CWebListRefresher::AddrBookLoop()
{
    QV_LOG_DEBUG("进入WEB刷新通讯录线程");
    ST_WEB_ACCOUNT_INFO account{};
    if (m_manager && m_manager->GetAccountInfo(&account) == 0) {
        std::lock_guard lock(m_bookLock);
        m_account = account;
    }
    std::vector<ST_WEB_CONTACT> fresh;
    for (;;) {
        m_bookEvent.Wait(kPeriodMs);
        if (Stopping())
            break;
        fresh.clear();
        if (m_manager && m_manager->GetContacts(kContactsValue, fresh) != 0)
            QV_LOG_WARN("the web address book could not be fetched");
        if (Stopping())
            break;
        const uint32_t ownId = m_ownWebId.load();
        const auto own = std::find_if(fresh.begin(), fresh.end(),
                                      [ownId](const ST_WEB_CONTACT &c) { return c.contactId == ownId; });
        if (own == fresh.end()) {
            QV_LOG_WARN("没有在web用户列表中找到自己 ID=%d", int(ownId));
        } else {
            {
                std::lock_guard lock(m_bookLock);
                m_own = *own;
            }
            fresh.erase(own);
        }
        WebConfOrder::SortContacts(fresh);
        if (Stopping())
            break;
        bool changed = false;
        {
            std::lock_guard lock(m_bookLock);
            changed = !WebConfOrder::ContactListsEqual(fresh, m_book);
            if (changed)
                m_book.swap(fresh);
        }
        if (Stopping())
            break;
        if (!changed) {
            QV_LOG_DEBUG("刷新web通讯录列表，数据没有改变");
        } else if (HWND page = m_addrBookPage.load(); page && ::IsWindow(page)) {
            ::PostMessage(page, kListChanged, 0, 0);
            QV_LOG_DEBUG("重新刷新通讯录列表成功");
        }
        m_bookDone = 1;
    }
    m_bookDone = 1;
    QV_LOG_DEBUG("退出WEB刷新通讯录线程");
}

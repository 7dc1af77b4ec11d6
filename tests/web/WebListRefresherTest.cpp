#include "web/WebListRefresher.h"

#include "support/FakeModules.h"

#include "WebTestRecords.h"

#include "platform/WndCore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// A window that counts the list-changed messages it receives (a list page's, or the start-up
// window's for the conference list).
class CountingPage : public CWndT<QWidget>
{
public:
    explicit CountingPage(UINT message = WM_USER + 252)
    {
        OnMessage(message, [this](const Message &m) {
            if (m.message == WM_USER + 252 || m.wParam == 3)
                ++changes;
            return LRESULT(1);
        });
    }
    int changes = 0;
};

template <class Pred>
bool WaitFor(Pred pred, int ms = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!pred() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return pred();
}

class WebListRefresherTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_web.SetConfs({WebConf(2, 0, "Room B"), WebConf(1, 0, "Room A")});
        m_refresher.SetManager(&m_web);
        m_refresher.SetSkippedNames({"%s's instant meeting", "point-to-point", "test meeting"});
        m_refresher.SetListPage(m_page.GetSafeHwnd());
    }
    // A stopped run's late thread ends on its own; the fake manager must outlive it.
    void TearDown() override
    {
        m_refresher.Stop();
        EXPECT_TRUE(m_refresher.WaitThreadsEnded(30000));
    }
    // One fetch after a wake-up, then the messages it posted.
    void Refresh()
    {
        const int before = m_web.confListCalls;
        m_refresher.SignalConfList();
        ASSERT_TRUE(WaitFor([&] { return m_web.confListCalls > before && m_refresher.IsConfListDone(); }));
        QCoreApplication::processEvents();
    }

    FakeWebManager m_web;
    CountingPage m_page;
    CWebListRefresher m_refresher;
};

} // namespace

TEST_F(WebListRefresherTest, FetchesAtOnceAndPostsOnlyChanges)
{
    m_refresher.Start();
    ASSERT_TRUE(WaitFor([&] { return m_refresher.IsConfListIdle() && m_page.changes == 1; }));
    EXPECT_TRUE(WaitFor([&] { return m_refresher.IsAddrBookIdle(); }));
    EXPECT_GE(m_web.contactCalls.load(), 1);
    const auto list = m_refresher.ConfList();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(RecordText::Wide(list[0].confName), "Room A");

    Refresh();
    EXPECT_EQ(m_page.changes, 1) << "an identical fetch posts nothing";

    auto changed = m_refresher.ConfList();
    std::memcpy(changed[0].extra, "zz", 3);
    m_web.SetConfs(changed);
    Refresh();
    EXPECT_EQ(m_page.changes, 1) << "a field outside the equality set is no change";

    changed[1].onlineCount = 4;
    m_web.SetConfs(changed);
    Refresh();
    EXPECT_EQ(m_page.changes, 2);

    m_web.SetConfs({});
    Refresh();
    EXPECT_EQ(m_page.changes, 3) << "an empty fetch empties a stored list";
    EXPECT_TRUE(m_refresher.ConfList().empty());
}

TEST_F(WebListRefresherTest, SkipsInstantPointToPointAndTestMeetings)
{
    m_web.SetConfs({WebConf(1, 4, "Ann's instant meeting"), WebConf(2, 4, "a point-to-point call"),
                    WebConf(3, 0, "my test meeting"), WebConf(4, 0, "Ann's meeting")});
    m_refresher.Start();
    ASSERT_TRUE(WaitFor([&] { return m_refresher.IsConfListIdle(); }));
    const auto list = m_refresher.ConfList();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].confId, 4u);
}

TEST_F(WebListRefresherTest, StopEndsWaitingThreadsAndEmptiesTheLists)
{
    m_refresher.Start();
    ASSERT_TRUE(WaitFor([&] { return m_refresher.IsConfListIdle() && m_refresher.IsAddrBookIdle(); }));
    QElapsedTimer timer;
    timer.start();
    m_refresher.Stop();
    EXPECT_LT(timer.elapsed(), 2000) << "threads in their 30-minute wait end at once";
    EXPECT_FALSE(m_refresher.IsRunning());
    EXPECT_TRUE(m_refresher.ConfList().empty());
    EXPECT_FALSE(m_refresher.IsConfListIdle()) << "the waiting mark is set again";
    m_refresher.Start();
    EXPECT_TRUE(WaitFor([&] { return m_refresher.ConfList().size() == 2; }));
}

// A fetch that hangs (a web server that never answers) does not hold up Stop: the lists are
// empty at once, and what the late fetch brings back is dropped.
TEST_F(WebListRefresherTest, StopReturnsAtOnceWhileAFetchHangs)
{
    m_web.HoldConfList(true);
    // Should Stop wait for the fetch after all, the fetch is let go after a while, so that
    // the test fails instead of hanging.
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::thread release([&] {
        std::unique_lock lock(mutex);
        done.wait_for(lock, std::chrono::seconds(3), [&] { return finished; });
        m_web.HoldConfList(false);
    });
    m_refresher.Start();
    ASSERT_TRUE(WaitFor([&] { return m_web.inConfList.load(); }));
    QElapsedTimer timer;
    timer.start();
    m_refresher.Stop();
    const qint64 stopMs = timer.elapsed();
    {
        std::lock_guard lock(mutex);
        finished = true;
    }
    done.notify_all();
    release.join();
    EXPECT_LT(stopMs, 100);
    EXPECT_FALSE(m_refresher.IsRunning());
    EXPECT_TRUE(m_refresher.ConfList().empty());
    ASSERT_TRUE(WaitFor([&] { return m_web.confListCalls.load() == 1; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(m_page.changes, 0) << "the stopped run's fetch reached the page";
    EXPECT_TRUE(m_refresher.ConfList().empty());
}

// At the program's end the refresher goes without waiting for a fetch that hangs: the fetch
// ends later on its own, and nothing it brings reaches a window.
TEST(WebListRefresherEnd, DestroyedAtOnceWhileAFetchHangs)
{
    FakeWebManager web;
    web.SetConfs({WebConf(1, 0, "Room A")});
    web.HoldConfList(true);
    CountingPage page;
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::thread release([&] {
        std::unique_lock lock(mutex);
        done.wait_for(lock, std::chrono::seconds(3), [&] { return finished; });
        web.HoldConfList(false);
    });
    auto refresher = std::make_unique<CWebListRefresher>();
    refresher->SetManager(&web);
    refresher->SetListPage(page.GetSafeHwnd());
    refresher->Start();
    // The address book's thread waits for its next wake-up (a stop ends it without a call).
    ASSERT_TRUE(WaitFor([&] { return web.inConfList.load() && refresher->IsAddrBookDone(); }));
    QElapsedTimer timer;
    timer.start();
    refresher.reset();
    const qint64 endMs = timer.elapsed();
    {
        std::lock_guard lock(mutex);
        finished = true;
    }
    done.notify_all();
    release.join();
    EXPECT_LT(endMs, 50);
    ASSERT_TRUE(WaitFor([&] { return !web.inConfList.load(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(page.changes, 0);
}

// The portal's list page is made when the portal first shows: until then the start-up window
// alone is told of a changed conference list, and a page set while the threads run is told of
// the changes from then on.
TEST(WebListRefresherLatePage, StartupWindowToldWithoutAPageAndALatePageAfter)
{
    FakeWebManager web;
    web.SetConfs({WebConf(1, 0, "Room A")});
    CWebListRefresher refresher;
    refresher.SetManager(&web);
    CountingPage startup(WM_USER + 3002);
    refresher.SetStartupWindow(startup.GetSafeHwnd());
    refresher.Start();
    ASSERT_TRUE(WaitFor([&] { return refresher.IsConfListIdle() && startup.changes == 1; }));

    CountingPage page;
    refresher.SetListPage(page.GetSafeHwnd());
    web.SetConfs({WebConf(1, 0, "Room A"), WebConf(2, 0, "Room B")});
    refresher.SignalConfList();
    EXPECT_TRUE(WaitFor([&] { return page.changes == 1 && startup.changes == 2; }));
    refresher.Stop();
    // The stopped run's threads end before the fake manager goes.
    EXPECT_TRUE(refresher.WaitThreadsEnded(30000));
}

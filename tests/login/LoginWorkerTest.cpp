/*
 * Checks that CLoginWorker runs a given function on a thread of its own and reports the returned
 * number to a window as the wParam of a message. ResultWindow collects these numbers, and the
 * tests wait for them with WaitFor because Start returns before the answer is there.
 */
#include "login/LoginWorker.h"

#include "common/TestSupport.h"
#include "platform/WndCore.h"

#include <QWidget>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

namespace {

constexpr UINT kResult = WM_USER + 1;

// Keeps the results in order of arrival, so a test can tell one message from two.
class ResultWindow : public CWndT<QWidget>
{
public:
    ResultWindow()
    {
        OnMessage(kResult, [this](const Message &m) {
            results.push_back(int(m.wParam));
            return LRESULT(1);
        });
    }
    std::vector<int> results;
};

TEST(LoginWorker, PostsTheResultWithTheValuesItWasGiven)
{
    ResultWindow window;
    CLoginWorker worker;
    std::atomic<bool> seenOnWorker{false};
    // Needs no lock: the worker writes it before the result is sent, and the test reads it only
    // after the result has arrived.
    QString seenList;
    const std::thread::id ui = std::this_thread::get_id();
    ASSERT_TRUE(worker.Start(window.GetSafeHwnd(), kResult, QStringLiteral("a;b"),
                             [&](const QString &list) {
                                 seenOnWorker = std::this_thread::get_id() != ui;
                                 seenList = list;
                                 return 1;
                             }));
    ASSERT_TRUE(TestSupport::WaitFor([&] { return !window.results.empty(); }));
    EXPECT_EQ(window.results, std::vector<int>{1});
    EXPECT_TRUE(seenOnWorker);
    EXPECT_EQ(seenList, QStringLiteral("a;b"));
    EXPECT_FALSE(worker.IsBusy());
}

// An empty list is not an error of Start. It returns true, and the failure arrives as an ordinary
// result of 0 without the function being called.
TEST(LoginWorker, EmptyListFailsWithoutConnecting)
{
    ResultWindow window;
    CLoginWorker worker;
    bool called = false;
    ASSERT_TRUE(worker.Start(window.GetSafeHwnd(), kResult, QString(), [&](const QString &) {
        called = true;
        return 1;
    }));
    ASSERT_TRUE(TestSupport::WaitFor([&] { return !window.results.empty(); }));
    EXPECT_EQ(window.results, std::vector<int>{0});
    EXPECT_FALSE(called);
}

TEST(LoginWorker, WindowGoneBeforeTheAnswerGetsNothingAndIsJoined)
{
    // These live outside the worker's scope because its thread uses them until the worker's
    // destructor has joined it.
    std::mutex mutex;
    std::condition_variable cv;
    bool release = false;
    std::atomic<bool> finished{false};
    auto window = std::make_unique<ResultWindow>();
    const HWND hwnd = window->GetSafeHwnd();
    {
        CLoginWorker worker;
        ASSERT_TRUE(worker.Start(hwnd, kResult, QStringLiteral("a"), [&](const QString &) {
            std::unique_lock lock(mutex);
            cv.wait(lock, [&] { return release; });
            finished = true;
            return 1;
        }));
        EXPECT_TRUE(worker.IsBusy());
        // A busy worker refuses a second start, so the empty function is not called.
        EXPECT_FALSE(worker.Start(hwnd, kResult, QStringLiteral("a"), {}));
        // The window goes while the function is still blocked, so the result is certain to find no
        // window.
        window.reset();
        {
            std::lock_guard lock(mutex);
            release = true;
        }
        cv.notify_all();
    }   // the worker's owner goes: it waits for the thread
    EXPECT_TRUE(finished);
    EXPECT_FALSE(IsWindow(hwnd));
}

} // namespace

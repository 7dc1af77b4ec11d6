/*
 * Exercises the window core from the UI thread: messages posted or sent by that thread or by a
 * worker, data that travels with a message, timers by id, the modal loop, and the conversion
 * between COLORREF and QColor. TestWindow records what its handlers see, and the tests compare
 * those records with what they posted, sent or set. Posted messages and timer ticks are served
 * only while an event loop runs, so a test decides when that happens by when it calls
 * TestSupport::WaitFor or RunModalLoop.
 */
#include "common/TestSupport.h"
#include "platform/Colorref.h"
#include "platform/WndCore.h"

#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

constexpr UINT WM_TEST_PLAIN = WM_USER + 256;
constexpr UINT WM_TEST_DATA = WM_USER + 273;

// Counts its copies so that a test can see the data freed exactly once.
struct Tracked
{
    static inline std::atomic<int> alive{0};
    int value = 0;
    explicit Tracked(int v) : value(v) { ++alive; }
    Tracked(const Tracked &o) : value(o.value) { ++alive; }
    // A moved-from object is still destroyed later, so a move has to count too or alive would fall
    // below zero.
    Tracked(Tracked &&o) noexcept : value(o.value) { ++alive; }
    ~Tracked() { --alive; }
};

class TestWindow : public CWndT<QWidget>
{
public:
    TestWindow()
    {
        OnMessage(WM_TEST_PLAIN, &TestWindow::OnPlain);
        OnMessage(WM_TEST_DATA, &TestWindow::OnData);
    }

    struct Received
    {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        // Holds -1 when the message brought no Tracked, which keeps "no data" apart from a stored
        // value.
        int data;
        bool onUiThread;
    };
    // These lists have no lock: handlers and timers run on the thread that owns the window, and
    // the tests read them there too.
    std::vector<Received> received;
    std::vector<UINT_PTR> timers;
    std::vector<std::chrono::steady_clock::time_point> timerTimes;

    using CWndCore::OnMessage;

protected:
    void OnTimer(UINT_PTR id) override
    {
        timers.push_back(id);
        timerTimes.push_back(std::chrono::steady_clock::now());
    }

private:
    LRESULT OnPlain(WPARAM w, LPARAM l)
    {
        received.push_back({WM_TEST_PLAIN, w, l, -1, QThread::currentThread() == thread()});
        // One more than w, so an answer from here (9 gives 10) differs from the 0 of an unhandled
        // message.
        return LRESULT(w + 1);
    }

    LRESULT OnData(const Message &m)
    {
        const Tracked *t = m.Data<Tracked>();
        received.push_back({m.message, m.wParam, m.lParam, t ? t->value : -1,
                            QThread::currentThread() == thread()});
        return 0;
    }
};

} // namespace

TEST(WndCore, PostedFromWorkerIsHandledOnUiThreadAndDataFreedOnce)
{
    TestWindow window;
    // Taken on the UI thread and captured by value, so the worker uses the handle and not the
    // window object.
    const HWND hwnd = window.GetSafeHwnd();
    ASSERT_TRUE(IsWindow(hwnd));

    // The count is shared by all windows, so the test compares against a starting value instead of
    // zero.
    const int before = WindowMessageEvent::Pending();
    std::thread worker([hwnd] {
        EXPECT_TRUE(PostMessage(hwnd, WM_TEST_PLAIN, 7, -3));
        EXPECT_TRUE(PostMessage(hwnd, WM_TEST_DATA, 0x3004, 1, MakeMessageData(Tracked(42))));
    });
    // Posting does not wait for the handler, so joining cannot block here. It also keeps this
    // thread out of its event loop, which leaves both messages waiting for the count below.
    worker.join();
    // Waiting messages are counted until they are served.
    EXPECT_EQ(WindowMessageEvent::Pending(), before + 2);

    ASSERT_TRUE(TestSupport::WaitFor([&] { return window.received.size() == 2; }));
    EXPECT_EQ(WindowMessageEvent::Pending(), before);
    EXPECT_EQ(window.received[0].message, WM_TEST_PLAIN);
    EXPECT_EQ(window.received[0].wParam, 7u);
    EXPECT_EQ(window.received[0].lParam, -3);
    EXPECT_TRUE(window.received[0].onUiThread);
    EXPECT_EQ(window.received[1].message, WM_TEST_DATA);
    EXPECT_EQ(window.received[1].wParam, 0x3004u);
    EXPECT_EQ(window.received[1].data, 42);
    EXPECT_TRUE(window.received[1].onUiThread);
    EXPECT_EQ(Tracked::alive.load(), 0);
}

TEST(WndCore, PostToDestroyedWindowFailsAndPendingDataIsFreed)
{
    HWND hwnd = nullptr;
    const int before = WindowMessageEvent::Pending();
    {
        // The inner scope destroys the window before any event loop runs, so the message is
        // dropped without reaching OnData.
        TestWindow window;
        hwnd = window.GetSafeHwnd();
        EXPECT_TRUE(PostMessage(hwnd, WM_TEST_DATA, 0, 0, MakeMessageData(Tracked(1))));
        // The temporary died with the statement above; the one object left is the copy the waiting
        // message owns.
        EXPECT_EQ(Tracked::alive.load(), 1);
    }
    EXPECT_EQ(Tracked::alive.load(), 0);
    // A message dropped with its window is no longer waiting.
    EXPECT_EQ(WindowMessageEvent::Pending(), before);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_FALSE(PostMessage(hwnd, WM_TEST_PLAIN, 0, 0));
    EXPECT_FALSE(PostMessage(nullptr, WM_TEST_PLAIN, 0, 0));
}

TEST(WndCore, SendIsDirectOnUiThreadAndBlocksFromWorker)
{
    TestWindow window;
    EXPECT_EQ(window.SendMessage(WM_TEST_PLAIN, 9, 0), 10);
    EXPECT_EQ(window.received.size(), 1u);

    const HWND hwnd = window.GetSafeHwnd();
    std::atomic<LRESULT> result{0};
    std::thread worker([&] { result = SendMessage(hwnd, WM_TEST_PLAIN, 19, 0); });
    // The worker stays blocked until this thread serves its message, so the wait must come before
    // the join; joining first would deadlock. Zero can mean "no answer yet" because the handler
    // returns 20.
    ASSERT_TRUE(TestSupport::WaitFor([&] { return result.load() != 0; }));
    worker.join();
    EXPECT_EQ(result.load(), 20);
    EXPECT_TRUE(window.received.back().onUiThread);
}

TEST(WndCore, UnhandledMessageGivesZero)
{
    TestWindow window;
    EXPECT_EQ(window.SendMessage(WM_USER + 9999, 1, 1), 0);
}

TEST(WndCore, TimersByIdRestartAndKill)
{
    TestWindow window;
    EXPECT_FALSE(window.KillTimer(5)); // unknown id is harmless
    EXPECT_EQ(window.SetTimer(1, 10), 1u);
    // With a period of a minute this timer never comes due during the test; it shows that ids are
    // kept apart and that killing 1 leaves 8 running.
    EXPECT_EQ(window.SetTimer(8, 60000), 8u);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return window.timers.size() >= 3; }));
    for (UINT_PTR id : window.timers)
        EXPECT_EQ(id, 1u);

    // Setting a running id again restarts it with the new period.
    window.SetTimer(1, 60000);
    // No event loop runs between the restart and this call, so the list now holds only ticks that
    // come after the restart.
    window.timers.clear();
    QThread::msleep(50);
    // A condition that is never true just runs the event loop for 50 ms. At the old period of 10
    // ms a tick would have come due during the sleep and be delivered here.
    TestSupport::WaitFor([] { return false; }, 50);
    EXPECT_TRUE(window.timers.empty());

    EXPECT_TRUE(window.KillTimer(1));
    EXPECT_FALSE(window.IsTimerRunning(1));
    EXPECT_TRUE(window.IsTimerRunning(8));
}

// Set again at its period while it runs, a timer fires a period after the last setting (the
// setting only moves its due time), then goes on firing.
TEST(WndCore, TimerSetAgainAtItsPeriodFiresAPeriodAfterTheLastSetting)
{
    using Clock = std::chrono::steady_clock;
    constexpr UINT kPeriodMs = 150;
    constexpr auto kPeriod = std::chrono::milliseconds(kPeriodMs);
    TestWindow window;
    // Each setting's time is read before the call: the timer takes its own start inside it, and
    // a thread preempted on its way out of the call would read a later time than the timer's.
    Clock::time_point last = Clock::now();
    window.SetTimer(3, kPeriodMs);
    bool keptUp = true;     // a stalled machine may leave more than a period between settings
    for (int i = 0; i < 12; ++i) {   // about 360 ms: more than two periods
        TestSupport::WaitFor([] { return false; }, 30);
        // The gap is measured before last is overwritten, and one gap of a full period makes
        // keptUp false for good.
        keptUp = keptUp && Clock::now() - last < kPeriod;
        last = Clock::now();
        window.SetTimer(3, kPeriodMs);
    }
    if (keptUp) {
        EXPECT_TRUE(window.timers.empty());
    }
    ASSERT_TRUE(TestSupport::WaitFor([&] { return window.timers.size() >= 3; }));
    // The first tick may come up to 1 ms early, so at least 149 ms must have passed.
    EXPECT_GE(window.timerTimes[0] - last, kPeriod - std::chrono::milliseconds(1));
    EXPECT_TRUE(window.KillTimer(3));
}

TEST(WndCore, ModalLoopReturnsTheEndCode)
{
    TestWindow window;
    // Takes the place of OnPlain, which the constructor registered for the same message and which
    // would not end the loop.
    window.OnMessage(WM_TEST_PLAIN, [&](const Message &m) {
        window.EndModalLoop(int(m.wParam));
        return LRESULT(0);
    });
    // Posted, not sent: the message waits until RunModalLoop serves it, so EndModalLoop is called
    // from inside the running loop.
    window.PostMessage(WM_TEST_PLAIN, IDCANCEL, 0);
    EXPECT_EQ(window.RunModalLoop(), IDCANCEL);
    EXPECT_FALSE(window.IsInModalLoop());
}

TEST(Colorref, ConvertsBothWays)
{
    struct Case
    {
        COLORREF ref;
        int r, g, b;
    };
    // Red sits in the lowest byte and blue in the third. The last case has three different values
    // (0x00CE8A60), so swapped channels would show.
    const Case cases[] = {{0x00000000, 0, 0, 0},
                          {0x000000FF, 255, 0, 0},
                          {0x0000FF00, 0, 255, 0},
                          {0x00FF0000, 0, 0, 255},
                          {RGB(96, 138, 206), 96, 138, 206}};
    for (const Case &c : cases) {
        const QColor color = ColorFromRef(c.ref);
        EXPECT_EQ(color.red(), c.r);
        EXPECT_EQ(color.green(), c.g);
        EXPECT_EQ(color.blue(), c.b);
        EXPECT_EQ(RefFromColor(color), c.ref);
    }
}

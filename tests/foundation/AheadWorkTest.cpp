#include "foundation/AheadWork.h"

#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// A gate the test opens; work waits at it (never longer than a test may hang).
class Gate
{
public:
    void Open()
    {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    bool WaitOpen()
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, 30s, [this] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
};

TEST(AheadWorkTest, RunsBesideTheCallerAndIsWaitedForWhereverItsOwnerGoes)
{
    // The owner goes three ways: Wait, destruction, and another work assigned over it.
    enum class Ending { Wait, Destroyed, Replaced };
    for (const Ending ending : {Ending::Wait, Ending::Destroyed, Ending::Replaced}) {
        SCOPED_TRACE(int(ending));
        std::atomic<bool> done{false};
        std::thread::id ranOn;
        {
            AheadWork work([&] {
                ranOn = std::this_thread::get_id();
                std::this_thread::sleep_for(50ms);
                done = true;
            });
            EXPECT_TRUE(work.IsStarted());
            if (ending == Ending::Wait) {
                work.Wait();
                EXPECT_TRUE(done);
                EXPECT_FALSE(work.IsStarted());
                work.Wait();   // nothing left to wait for
            } else if (ending == Ending::Replaced) {
                work = AheadWork([] {});
                EXPECT_TRUE(done);
                EXPECT_TRUE(work.IsStarted());
            }
        }
        EXPECT_TRUE(done);
        EXPECT_NE(ranOn, std::this_thread::get_id());
    }
}

TEST(AheadWorkTest, TheThreadsStartedAheadRunThatManyWorksAtOnce)
{
    // Each work waits until all of them run: with fewer threads than works they would wait for
    // each other until the gate's time ran out.
    constexpr int kCount = 5;
    AheadWork::StartThreads(kCount);
    EXPECT_GE(QThreadPool::globalInstance()->maxThreadCount(), kCount);
    std::mutex mutex;
    std::condition_variable allRunning;
    int running = 0;
    std::atomic<int> metTheOthers{0};
    std::vector<AheadWork> works;
    for (int i = 0; i < kCount; ++i) {
        works.emplace_back([&] {
            std::unique_lock lock(mutex);
            ++running;
            allRunning.notify_all();
            if (allRunning.wait_for(lock, 30s, [&] { return running == kCount; }))
                ++metTheOthers;
        });
    }
    for (AheadWork &work : works)
        work.Wait();
    EXPECT_EQ(metTheOthers, kCount);
}

TEST(AheadWorkTest, DetachedWorkHasAThreadOfItsOwnAndHoldsNoneOfThePool)
{
    // A loop started detached runs on while the pool's threads all take other work. What it
    // shares with the test outlives the test.
    struct Loop
    {
        Gate stop;
        std::atomic<bool> running{false};
        std::atomic<bool> ended{false};
    };
    const auto loop = std::make_shared<Loop>();
    AheadWork::StartDetached([loop] {
        loop->running = true;
        loop->stop.WaitOpen();
        loop->ended = true;
    });
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!loop->running && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    ASSERT_TRUE(loop->running);

    QThreadPool *pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    Gate release;
    std::atomic<int> started{0};
    std::vector<AheadWork> works;
    for (int i = 0; i < threads; ++i) {
        works.emplace_back([&] {
            ++started;
            release.WaitOpen();
        });
    }
    while (started < threads && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    EXPECT_EQ(started, threads);
    release.Open();
    for (AheadWork &work : works)
        work.Wait();

    EXPECT_FALSE(loop->ended);
    loop->stop.Open();
    while (!loop->ended && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    EXPECT_TRUE(loop->ended);
}

} // namespace

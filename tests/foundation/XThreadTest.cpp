#include "foundation/XThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

// What a worker's body shares with the test; it outlives the worker object.
struct Shared
{
    std::atomic<int> started{0};
    std::atomic<bool> stop{false};
    std::atomic<bool> finished{false};
    std::atomic<bool> lingerAfterStop{false};
};

// A worker with its own stop flag, as derived classes have. Its destructor only signals the body;
// joining is left to the base class.
class Worker : public XThread
{
public:
    explicit Worker(Shared &shared)
        : m_shared(shared)
    {
    }
    ~Worker() override { m_shared.stop = true; }

protected:
    unsigned ThreadMain() override
    {
        Shared &shared = m_shared; // the body touches only the shared state from here on
        ++shared.started;
        while (!shared.stop)
            std::this_thread::yield();
        if (shared.lingerAfterStop)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        shared.finished = true;
        return 7;
    }

private:
    Shared &m_shared;
};

TEST(XThread, StopOnNeverStartedReturnsAtOnce)
{
    Shared shared;
    Worker worker(shared);
    EXPECT_FALSE(worker.IsHeld());
    worker.Stop();
    worker.Stop();
    EXPECT_FALSE(worker.IsHeld());
    EXPECT_EQ(worker.ThreadId(), std::thread::id());
    EXPECT_EQ(shared.started.load(), 0);
}

TEST(XThread, StartTwiceCreatesOneThread)
{
    Shared shared;
    Worker worker(shared);
    ASSERT_TRUE(worker.Start());
    const std::thread::id id = worker.ThreadId();
    EXPECT_NE(id, std::thread::id());
    EXPECT_NE(id, std::this_thread::get_id());
    EXPECT_TRUE(worker.Start());
    EXPECT_EQ(worker.ThreadId(), id);

    shared.stop = true;
    worker.Stop();
    EXPECT_TRUE(shared.finished.load());
    EXPECT_EQ(shared.started.load(), 1);
    EXPECT_FALSE(worker.IsHeld());
    EXPECT_EQ(worker.ThreadId(), std::thread::id());
}

TEST(XThread, RestartsAfterStop)
{
    Shared shared;
    Worker worker(shared);
    shared.stop = true;
    ASSERT_TRUE(worker.Start());
    worker.Stop();
    ASSERT_TRUE(worker.Start());
    worker.Stop();
    EXPECT_EQ(shared.started.load(), 2);
}

TEST(XThread, DestructionJoinsARunningThread)
{
    Shared shared;
    shared.lingerAfterStop = true;
    auto worker = std::make_unique<Worker>(shared);
    ASSERT_TRUE(worker->Start());
    while (shared.started.load() == 0)
        std::this_thread::yield();
    worker.reset();
    // The body was still running when the object went; the destructor waited for its end.
    EXPECT_TRUE(shared.finished.load());
}

TEST(XThread, DestructionAfterTheBodyReturned)
{
    Shared shared;
    shared.stop = true;
    auto worker = std::make_unique<Worker>(shared);
    ASSERT_TRUE(worker->Start());
    while (!shared.finished.load())
        std::this_thread::yield();
    worker.reset();
    EXPECT_TRUE(shared.finished.load());
}

} // namespace

#include "platform/ThreadPriority.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include <pthread.h>
#include <sched.h>
#include <unistd.h>

namespace {

// A thread a library started: named, waiting until the test lets it end.
class NamedThread
{
public:
    explicit NamedThread(const char *name)
        : m_thread([this, name] {
            pthread_setname_np(pthread_self(), name);
            m_tid.set_value(gettid());
            m_end.get_future().wait();
        })
        , m_id(m_tidFuture.get())
    {
    }
    ~NamedThread()
    {
        m_end.set_value();
        m_thread.join();
    }
    int Policy() const { return sched_getscheduler(m_id) & ~SCHED_RESET_ON_FORK; }

private:
    std::promise<pid_t> m_tid;
    std::future<pid_t> m_tidFuture = m_tid.get_future();
    std::promise<void> m_end;
    std::thread m_thread;
    pid_t m_id;
};

} // namespace

// Where the system lets a thread ask for real-time scheduling, the threads of the name get it
// and no other thread does; where it does not, nothing changes.
TEST(ThreadPriorityTest, RaisesTheThreadsOfTheNameOnly)
{
    bool allowed = false;
    std::thread([&] { allowed = ThreadPriority::RaiseForSound(); }).join();
    NamedThread first("qv-sound-lib");
    NamedThread second("qv-sound-lib");
    NamedThread other("qv-other-lib");

    EXPECT_EQ(ThreadPriority::RaiseForSound("qv-sound-lib"), allowed ? 2 : 0);
    EXPECT_EQ(first.Policy(), allowed ? SCHED_RR : SCHED_OTHER);
    EXPECT_EQ(second.Policy(), allowed ? SCHED_RR : SCHED_OTHER);
    EXPECT_EQ(other.Policy(), SCHED_OTHER);
    EXPECT_EQ(ThreadPriority::RaiseForSound("qv-no-such"), 0);
}

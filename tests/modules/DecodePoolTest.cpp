// The decoding threads that the received streams share: each stream's pictures in order, never
// one stream on two threads at once, nothing posted left undone, a stream that goes away is
// never run again, and streams fill a thread's share before the next thread takes any and share
// its conversion; what a burst made is handed on at its end, in order, and never for a stream
// that went.
#include "DecodePool.h"
#include "DecodedPicture.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// A stream: numbers come in, the job takes them in order.
class CountingJob final : public DecodePool::Job
{
public:
    void Add(int number)
    {
        std::lock_guard lock(m_mutex);
        m_waiting.push_back(number);
    }
    void RunJob() override
    {
        if (m_inside.exchange(true))
            m_overlapped = true;
        for (;;) {
            int number = 0;
            {
                std::lock_guard lock(m_mutex);
                if (m_waiting.empty())
                    break;
                number = m_waiting.front();
                m_waiting.erase(m_waiting.begin());
            }
            m_taken.push_back(number);
            ++m_count;
            std::this_thread::yield();
        }
        m_inside = false;
    }

    std::vector<int> m_taken;           // read once the job is cancelled
    std::atomic<int> m_count{0};
    std::atomic<bool> m_overlapped{false};

private:
    std::mutex m_mutex;
    std::vector<int> m_waiting;
    std::atomic<bool> m_inside{false};
};

TEST(DecodePool, EachStreamInOrderOnOneThreadAtATimeAndNothingLeftUndone)
{
    constexpr int kJobs = 12;
    constexpr int kNumbers = 300;
    DecodePool pool(3, 4);      // the twelve streams on all three threads
    std::vector<CountingJob> jobs(kJobs);
    // Two producers, as a connection's reader posts one picture of each stream in turn.
    std::vector<std::thread> producers;
    for (int p = 0; p < 2; ++p) {
        producers.emplace_back([&, p] {
            for (int n = 0; n < kNumbers; ++n) {
                for (int j = p; j < kJobs; j += 2) {
                    jobs[std::size_t(j)].Add(n);
                    pool.Post(&jobs[std::size_t(j)]);
                }
            }
        });
    }
    for (std::thread &producer : producers)
        producer.join();
    EXPECT_TRUE(TestSupport::WaitFor(
        [&] {
            return std::all_of(jobs.begin(), jobs.end(),
                               [](const CountingJob &job) { return job.m_count == kNumbers; });
        },
        20000));
    for (CountingJob &job : jobs) {
        pool.Cancel(&job);      // waits for a run in progress
        EXPECT_FALSE(job.m_overlapped.load());
        ASSERT_EQ(job.m_taken.size(), std::size_t(kNumbers));
        for (int n = 0; n < kNumbers; ++n)
            EXPECT_EQ(job.m_taken[std::size_t(n)], n);
    }
}

// A job that blocks until released.
class HeldJob final : public DecodePool::Job
{
public:
    void RunJob() override
    {
        ++m_runs;
        while (!m_release.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::atomic<int> m_runs{0};
    std::atomic<bool> m_release{false};
};

// The pool has one thread, so a job posted last runs after everything posted before it: once it
// has run, a run that Cancel left behind would have shown.
TEST(DecodePool, CancelWaitsForTheRunningJobAndRunsItNoMore)
{
    DecodePool pool(1);
    HeldJob running;
    pool.Post(&running);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return running.m_runs.load() == 1; }));

    // A job that waits behind the running one is dropped at once.
    HeldJob waiting;
    waiting.m_release = true;
    pool.Post(&waiting);
    pool.Cancel(&waiting);
    EXPECT_EQ(pool.ThreadOf(&waiting), -1);

    // The running job is posted again while it runs; Cancel drops that run and waits for the
    // one in progress. Whether the canceller comes before the release or after it (then it
    // waits for the second run), nothing of the job runs once Cancel has returned.
    pool.Post(&running);
    std::atomic<bool> cancelled{false};
    std::thread canceller([&] {
        pool.Cancel(&running);
        cancelled = true;
    });
    EXPECT_FALSE(TestSupport::WaitFor([&] { return cancelled.load(); }, 200));
    running.m_release = true;
    canceller.join();
    EXPECT_TRUE(cancelled.load());
    const int runsAtCancel = running.m_runs.load();
    EXPECT_GE(runsAtCancel, 1);
    EXPECT_LE(runsAtCancel, 2);

    HeldJob last;
    last.m_release = true;
    pool.Post(&last);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return last.m_runs.load() == 1; }));
    pool.Cancel(&last);
    EXPECT_EQ(running.m_runs.load(), runsAtCancel);
    EXPECT_EQ(waiting.m_runs.load(), 0);
}

class IdleJob final : public DecodePool::Job
{
public:
    void RunJob() override {}
};

// A stream keeps the thread it was given; streams fill the first thread with room; with every
// thread full the one with the fewest takes the next; a stream that goes gives its place up.
TEST(DecodePool, StreamsFillEachThreadsShareAndKeepTheirThread)
{
    DecodePool pool(3, 2);
    std::vector<IdleJob> jobs(8);
    const auto post = [&](int j) {
        pool.Post(&jobs[std::size_t(j)]);
        return pool.ThreadOf(&jobs[std::size_t(j)]);
    };
    EXPECT_EQ(pool.ThreadOf(&jobs[0]), -1);
    struct Step { int job; int thread; };
    EXPECT_EQ(pool.ScalerOf(&jobs[0]), nullptr);
    for (const Step step : {Step{0, 0}, Step{1, 0}, Step{0, 0}, Step{2, 1}, Step{3, 1},
                            Step{4, 2}, Step{5, 2}, Step{6, 0}, Step{1, 0}, Step{7, 1}})
        EXPECT_EQ(post(step.job), step.thread) << "job " << step.job;
    // The streams of a thread convert with its scaler, those of another thread with another.
    ASSERT_NE(pool.ScalerOf(&jobs[0]), nullptr);
    EXPECT_EQ(pool.ScalerOf(&jobs[1]), pool.ScalerOf(&jobs[0]));
    EXPECT_EQ(pool.ScalerOf(&jobs[6]), pool.ScalerOf(&jobs[0]));
    EXPECT_NE(pool.ScalerOf(&jobs[2]), pool.ScalerOf(&jobs[0]));
    EXPECT_NE(pool.ScalerOf(&jobs[4]), pool.ScalerOf(&jobs[2]));
    // Thread 2 has two streams, the others three: a stream of thread 0 goes, and the next new
    // one takes the first thread with room.
    pool.Cancel(&jobs[1]);
    pool.Cancel(&jobs[6]);
    EXPECT_EQ(pool.ThreadOf(&jobs[1]), -1);
    EXPECT_EQ(pool.ScalerOf(&jobs[1]), nullptr);
    EXPECT_EQ(post(1), 0);
    for (IdleJob &job : jobs)
        pool.Cancel(&job);
}

// A stream that hands on what each run made at the end of the burst, and writes both steps into
// one shared log; it can be held in its run until released.
class BurstJob final : public DecodePool::Job
{
public:
    BurstJob(DecodePool &pool, std::string name, std::vector<std::string> &log, std::mutex &mutex)
        : m_pool(pool), m_name(std::move(name)), m_log(log), m_mutex(mutex)
    {
    }
    void RunJob() override
    {
        const int run = ++m_runs;
        while (m_hold.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        Write("run " + m_name);
        const std::thread::id thread = std::this_thread::get_id();
        m_pool.AfterBurst(this, [this, run, thread] {
            Write("show " + m_name + (std::this_thread::get_id() == thread ? "" : " elsewhere"));
            m_shown = run;
        });
        if (m_again.load() > 0) {
            // A thread that does not run dry for a while.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            --m_again;
            m_pool.Post(this);
        }
    }
    void Write(const std::string &line)
    {
        std::lock_guard lock(m_mutex);
        m_log.push_back(line);
    }

    std::atomic<int> m_runs{0};
    std::atomic<int> m_shown{0};
    std::atomic<bool> m_hold{false};
    std::atomic<int> m_again{0};     // runs that post the job again

private:
    DecodePool &m_pool;
    std::string m_name;
    std::vector<std::string> &m_log;
    std::mutex &m_mutex;
};

TEST(DecodePool, WhatABurstMadeIsHandedOnAtItsEndInOrderAndNotForAStreamThatWent)
{
    DecodePool pool(1);
    std::mutex mutex;
    std::vector<std::string> log;
    const auto logged = [&] {
        std::lock_guard lock(mutex);
        return log;
    };
    BurstJob a(pool, "a", log, mutex);
    BurstJob b(pool, "b", log, mutex);
    BurstJob c(pool, "c", log, mutex);
    // a is held in its run while b and c arrive: one burst of three.
    a.m_hold = true;
    pool.Post(&a);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return a.m_runs.load() == 1; }));
    pool.Post(&b);
    pool.Post(&c);
    a.m_hold = false;
    ASSERT_TRUE(TestSupport::WaitFor([&] { return c.m_shown.load() == 1; }));
    EXPECT_EQ(logged(), (std::vector<std::string>{"run a", "run b", "run c", "show a", "show b",
                                                  "show c"}));

    // b runs in a burst that c holds up, and goes meanwhile: what it left is dropped.
    {
        std::lock_guard lock(mutex);
        log.clear();
    }
    a.m_hold = true;
    pool.Post(&a);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return a.m_runs.load() == 2; }));
    c.m_hold = true;
    pool.Post(&b);
    pool.Post(&c);
    a.m_hold = false;
    ASSERT_TRUE(TestSupport::WaitFor([&] { return c.m_runs.load() == 2; }));
    pool.Cancel(&b);
    c.m_hold = false;
    ASSERT_TRUE(TestSupport::WaitFor([&] { return c.m_shown.load() == 2; }));
    EXPECT_EQ(logged(), (std::vector<std::string>{"run a", "run b", "run c", "show a", "show c"}));
    EXPECT_EQ(b.m_shown.load(), 1);

    // Outside a run (or for a job that is not running) it runs at once.
    bool now = false;
    pool.AfterBurst(&a, [&now] { now = true; });
    EXPECT_TRUE(now);

    // A thread that does not run dry for longer than it may hold what it made hands it on
    // before its burst ends.
    {
        std::lock_guard lock(mutex);
        log.clear();
    }
    BurstJob busy(pool, "busy", log, mutex);
    const int again = int(3 * DecodePool::kMaxBurst.count());
    busy.m_again = again;
    pool.Post(&busy);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return busy.m_shown.load() == again + 1; }));
    const std::vector<std::string> lines = logged();
    const auto firstShown = std::find(lines.begin(), lines.end(), "show busy");
    const auto lastRun = std::find(lines.rbegin(), lines.rend(), "run busy");
    ASSERT_NE(firstShown, lines.end());
    EXPECT_LT(firstShown - lines.begin(), lines.rend() - lastRun - 1);
    pool.Cancel(&busy);
    pool.Cancel(&a);
    pool.Cancel(&c);
    for (const std::string &line : logged())
        EXPECT_EQ(line.find("elsewhere"), std::string::npos) << line;
}

} // namespace

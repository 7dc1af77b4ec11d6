#include "foundation/LogQueueAppender.h"

#include "common/TestSupport.h"

#include <QThread>

#include <log4cpp/AppenderSkeleton.hh>
#include <log4cpp/Layout.hh>
#include <log4cpp/LoggingEvent.hh>
#include <log4cpp/Priority.hh>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using QvLog::LogQueueAppender;

namespace {

log4cpp::LoggingEvent Event(const std::string &text,
                            log4cpp::Priority::Value priority = log4cpp::Priority::INFO)
{
    return log4cpp::LoggingEvent("QVClient", text, "", priority);
}

std::vector<std::string> Numbered(int count)
{
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i)
        lines.push_back("line " + std::to_string(i));
    return lines;
}

// The lines "line 0" ... of Numbered(count), then "fatal".
std::vector<std::string> NumberedThenFatal(int count)
{
    std::vector<std::string> lines = Numbered(count);
    lines.push_back("fatal");
    return lines;
}

// A call on a queue, and the lines written when it returns.
struct QueueCall
{
    const char *name;
    std::function<void(std::unique_ptr<LogQueueAppender> &)> call;
    std::vector<std::string> written;
};

// A target that records what it is given and can be held, so that the writer falls behind.
class Recorder final : public log4cpp::AppenderSkeleton
{
public:
    explicit Recorder(const std::string &name) : log4cpp::AppenderSkeleton(name) {}

    void Hold()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_held = true;
    }
    void Release()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_held = false;
        }
        m_changed.notify_all();
    }
    // True once the writer waits in this target.
    bool Waiting() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_waiting;
    }
    std::vector<std::string> Lines() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines;
    }
    // Runs once, on the writer thread, after the first line is recorded.
    void OnFirstLine(std::function<void()> action) { m_onFirst = std::move(action); }

    void close() override {}
    bool requiresLayout() const override { return false; }
    void setLayout(log4cpp::Layout *layout) override { delete layout; }

protected:
    void _append(const log4cpp::LoggingEvent &event) override
    {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_waiting = m_held;
            m_changed.wait(lock, [this] { return !m_held; });
            m_waiting = false;
            m_lines.push_back(event.message);
        }
        if (m_onFirst)
            std::exchange(m_onFirst, nullptr)();
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_held = false;
    bool m_waiting = false;
    std::vector<std::string> m_lines;
    std::function<void()> m_onFirst;
};

} // namespace

TEST(LogQueueAppender, CallerWaitsForRoomInsteadOfDroppingLines)
{
    constexpr std::size_t kCapacity = 8;
    constexpr int kLines = 50;
    Recorder target("held target");
    target.Hold();
    LogQueueAppender queue("bounded queue", {&target}, kCapacity);

    std::atomic<int> returned{0};
    std::thread caller([&] {
        for (const std::string &line : Numbered(kLines)) {
            queue.doAppend(Event(line));
            ++returned;
        }
    });
    // The writer waits in its first line; the caller fills the queue and then waits.
    ASSERT_TRUE(TestSupport::WaitFor([&] { return target.Waiting(); }, 20000));
    ASSERT_TRUE(TestSupport::WaitFor([&] { return returned.load() == int(kCapacity); }, 20000));
    QThread::msleep(200);
    EXPECT_EQ(returned.load(), int(kCapacity));
    EXPECT_EQ(queue.Pending(), kCapacity);

    target.Release();
    caller.join();
    queue.Flush();
    EXPECT_EQ(target.Lines(), Numbered(kLines));
    EXPECT_EQ(queue.Pending(), 0u);
}

// Each of these returns only once the lines logged before it are written.
TEST(LogQueueAppender, WaitingCallsReturnWhenTheLinesAreWritten)
{
    const std::vector<std::string> withFatal = NumberedThenFatal(5);
    const QueueCall cases[] = {
        {"a FATAL line",
         [](std::unique_ptr<LogQueueAppender> &queue) {
             queue->doAppend(Event("fatal", log4cpp::Priority::FATAL));
         },
         withFatal},
        {"Flush", [](std::unique_ptr<LogQueueAppender> &queue) { queue->Flush(); }, Numbered(5)},
        {"deleting the queue", [](std::unique_ptr<LogQueueAppender> &queue) { queue.reset(); },
         Numbered(5)},
    };
    for (const QueueCall &c : cases) {
        SCOPED_TRACE(c.name);
        Recorder target("held target");
        target.Hold();
        auto queue =
            std::make_unique<LogQueueAppender>("queue", std::vector<log4cpp::Appender *>{&target});
        // The writer holds the first line; the others wait in the queue.
        const std::vector<std::string> lines = Numbered(5);
        queue->doAppend(Event(lines.front()));
        ASSERT_TRUE(TestSupport::WaitFor([&] { return target.Waiting(); }, 20000));
        for (std::size_t i = 1; i < lines.size(); ++i)
            queue->doAppend(Event(lines[i]));

        std::atomic<bool> returned{false};
        std::vector<std::string> writtenOnReturn;
        std::thread waiter([&] {
            c.call(queue);
            writtenOnReturn = target.Lines();
            returned = true;
        });
        QThread::msleep(200);
        EXPECT_FALSE(returned.load());
        target.Release();
        waiter.join();
        EXPECT_EQ(writtenOnReturn, c.written);
    }
}

// A target that logs on the writer thread (as the crash handler does when the writer itself
// faults) gets its line written without the writer waiting for itself.
TEST(LogQueueAppender, LineLoggedByATargetIsWrittenAtOnce)
{
    Recorder target("echoing target");
    LogQueueAppender queue("queue", {&target});
    target.OnFirstLine([&] { queue.doAppend(Event("from the writer", log4cpp::Priority::FATAL)); });
    queue.doAppend(Event("first"));
    queue.doAppend(Event("second"));
    queue.Flush();
    EXPECT_EQ(target.Lines(), (std::vector<std::string>{"first", "from the writer", "second"}));
}

// A queue whose writer starts later keeps its lines until then, and whatever has to wait for the
// writer starts it first.
TEST(LogQueueAppender, WriterStartedLaterWritesWhatWasQueued)
{
    constexpr std::size_t kCapacity = 4;
    const std::vector<std::string> withFatal = NumberedThenFatal(3);
    const QueueCall cases[] = {
        {"StartWriter",
         [](std::unique_ptr<LogQueueAppender> &queue) {
             queue->StartWriter();
             queue->StartWriter(); // a second start changes nothing
             queue->Flush();
         },
         Numbered(3)},
        {"Flush", [](std::unique_ptr<LogQueueAppender> &queue) { queue->Flush(); }, Numbered(3)},
        {"a FATAL line",
         [](std::unique_ptr<LogQueueAppender> &queue) {
             queue->doAppend(Event("fatal", log4cpp::Priority::FATAL));
         },
         withFatal},
        {"a full queue",
         [](std::unique_ptr<LogQueueAppender> &queue) {
             // Three are queued: the queue fills up on the next two.
             const std::vector<std::string> lines = Numbered(kCapacity + 3);
             for (std::size_t i = 3; i < lines.size(); ++i)
                 queue->doAppend(Event(lines[i]));
             queue->Flush();
         },
         Numbered(kCapacity + 3)},
        {"deleting the queue", [](std::unique_ptr<LogQueueAppender> &queue) { queue.reset(); },
         Numbered(3)},
    };
    for (const QueueCall &c : cases) {
        SCOPED_TRACE(c.name);
        Recorder target("target");
        auto queue = std::make_unique<LogQueueAppender>(
            "queue", std::vector<log4cpp::Appender *>{&target}, kCapacity,
            LogQueueAppender::WriterStart::Later);
        for (const std::string &line : Numbered(3))
            queue->doAppend(Event(line));
        QThread::msleep(50);
        EXPECT_TRUE(target.Lines().empty()) << "written before the writer started";
        EXPECT_EQ(queue->Pending(), 3u);

        c.call(queue);
        EXPECT_EQ(target.Lines(), c.written);
    }
}

// The writer knows itself before it delivers anything: a target that logs on it while it writes
// what was queued before it started does not wait for itself.
TEST(LogQueueAppender, WriterStartedLaterOnALineLoggedByATarget)
{
    Recorder target("echoing target");
    LogQueueAppender queue("queue", {&target}, LogQueueAppender::kDefaultCapacity,
                           LogQueueAppender::WriterStart::Later);
    target.OnFirstLine([&] { queue.doAppend(Event("from the writer", log4cpp::Priority::FATAL)); });
    queue.doAppend(Event("first"));
    queue.doAppend(Event("second"));
    queue.StartWriter();
    queue.Flush();
    EXPECT_EQ(target.Lines(), (std::vector<std::string>{"first", "from the writer", "second"}));
}

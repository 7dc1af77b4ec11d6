#pragma once

#include <log4cpp/AppenderSkeleton.hh>
#include <log4cpp/LoggingEvent.hh>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace log4cpp {
class Category;
}

namespace QvLog {

// Takes log lines off the calling thread: each event (its time, priority, thread and text as the
// caller made them) is copied into a queue, and one writer thread hands the events in order to
// the appenders it writes to, a batch at a time (a line reaches the files within a few tens of
// milliseconds). The queue holds at most `capacity` events; a caller that finds it full waits
// for the writer instead of dropping lines or growing without end. A FATAL (or EMERG) event is
// written before the call that logs it returns. Deleting the appender writes out everything
// queued and stops the writer (a target must not delete it).
//
// The queue does not own its targets: they must outlive it. The appenders log4cpp's property
// configurator makes live until the process ends; Uninstall deletes them once the queue is gone.
//
// The writer may be started later than the queue (WriterStart::Later): the start-up's threads
// load libraries meanwhile, and a thread started then waits for the dynamic loader (see
// AheadWork). Lines are queued until it runs; whatever has to wait for the writer (Flush, a
// FATAL line, a full queue, the queue's end) starts it first.
class LogQueueAppender final : public log4cpp::AppenderSkeleton
{
public:
    static constexpr std::size_t kDefaultCapacity = 10000;

    enum class WriterStart { Now, Later };

    LogQueueAppender(const std::string &name, std::vector<log4cpp::Appender *> targets,
                     std::size_t capacity = kDefaultCapacity,
                     WriterStart start = WriterStart::Now);
    ~LogQueueAppender() override;
    LogQueueAppender(const LogQueueAppender &) = delete;
    LogQueueAppender &operator=(const LogQueueAppender &) = delete;

    // Puts itself in front of the appenders that the configurator attached to `category` (those
    // the category does not own); appenders added by their owners stay where they are. Nothing
    // happens when the category already writes through a queue or has nothing to move.
    static void Install(log4cpp::Category &category, WriterStart start = WriterStart::Now);
    // Starts the writer of the queue installed last, if it has none yet (from any thread).
    static void StartInstalledWriter();
    // Takes the queue out of `category` again: it writes out what it holds and stops, and the
    // appenders it wrote to are deleted unless another category uses them or log4cpp has
    // registered another appender under their name (a configuration replaces its appenders
    // without deleting them: retiring them first keeps re-configuring from leaking them).
    static void Uninstall(log4cpp::Category &category);

    // Waits until every event queued before the call is written. Returns at once on the writer
    // thread itself (an appender that logs), which could never see its own line written.
    void Flush();
    // Flush() on the appender installed last, if there is one.
    static void FlushInstalled();

    // Starts the writer if it has not been started; returns when it has been.
    void StartWriter();

    // Events queued and not yet handed to the targets.
    std::size_t Pending() const;

    bool reopen() override;
    void close() override;
    bool requiresLayout() const override;
    void setLayout(log4cpp::Layout *layout) override;

protected:
    void _append(const log4cpp::LoggingEvent &event) override;

private:
    void Run();
    bool OnWriter() const { return std::this_thread::get_id() == m_writerId.load(); }
    void Deliver(const log4cpp::LoggingEvent &event);
    void WaitWritten(std::unique_lock<std::mutex> &lock, std::uint64_t count);
    // Asks the writer to write what it has now (m_mutex held).
    void Hurry();
    // Starts the writer if it has none (m_mutex released meanwhile), then hurries it.
    void StartAndHurry(std::unique_lock<std::mutex> &lock);

    // How long the writer gathers lines after the first before writing them, unless a batch
    // fills up or a caller waits for it.
    static constexpr std::chrono::milliseconds kGatherTime{20};
    static constexpr std::size_t kBatchLines = 256;

    const std::vector<log4cpp::Appender *> m_targets;
    const std::size_t m_capacity;
    const std::size_t m_batch;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;    // writer: events arrived or stop asked
    std::condition_variable m_room;    // callers: the queue has room again
    std::condition_variable m_written; // Flush, FATAL: more events written
    // Swapped whole with the writer's batch: both keep their room from one batch to the next.
    std::vector<log4cpp::LoggingEvent> m_queue;
    std::uint64_t m_queuedCount = 0;  // events ever queued
    std::uint64_t m_writtenCount = 0; // events ever handed to the targets
    bool m_writerIdle = false;        // the writer sleeps on an empty queue
    bool m_hurry = false;             // a caller waits for the writer
    bool m_stopping = false;
    bool m_stopped = false;
    std::once_flag m_writerStarted;
    std::atomic<std::thread::id> m_writerId;
    std::thread m_writer;
};

} // namespace QvLog

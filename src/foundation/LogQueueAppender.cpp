#include "foundation/LogQueueAppender.h"

#include <log4cpp/Category.hh>
#include <log4cpp/Layout.hh>
#include <log4cpp/Priority.hh>

#include <pthread.h>

#include <algorithm>
#include <memory>

namespace QvLog {

namespace {
// The queue that QvLog::Flush() waits for: the one installed last, while it lives.
std::mutex g_installedMutex;
LogQueueAppender *g_installed = nullptr;
} // namespace

LogQueueAppender::LogQueueAppender(const std::string &name,
                                   std::vector<log4cpp::Appender *> targets, std::size_t capacity,
                                   WriterStart start)
    : log4cpp::AppenderSkeleton(name), m_targets(std::move(targets)),
      m_capacity(capacity > 0 ? capacity : 1), m_batch(std::min(kBatchLines, m_capacity))
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.reserve(m_batch);
    }
    if (start == WriterStart::Now)
        StartWriter();
}

void LogQueueAppender::StartWriter()
{
    std::call_once(m_writerStarted, [this] { m_writer = std::thread([this] { Run(); }); });
}

LogQueueAppender::~LogQueueAppender()
{
    {
        const std::lock_guard<std::mutex> lock(g_installedMutex);
        if (g_installed == this)
            g_installed = nullptr;
    }
    // Everything queued is written by the writer, as with one started at once.
    StartWriter();
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_writer.join();
}

void LogQueueAppender::Install(log4cpp::Category &category, WriterStart start)
{
    std::vector<log4cpp::Appender *> targets;
    for (log4cpp::Appender *appender : category.getAllAppenders()) {
        if (dynamic_cast<LogQueueAppender *>(appender))
            return;
        if (!category.ownsAppender(appender))
            targets.push_back(appender);
    }
    if (targets.empty())
        return;

    auto queue = std::make_unique<LogQueueAppender>(category.getName() + ".queue", targets,
                                                    kDefaultCapacity, start);
    LogQueueAppender *installed = queue.get();
    // The queue comes first: a line logged meanwhile by another thread may be written twice,
    // but none is lost. The category owns the queue, so re-configuring or shutting down the
    // category stops the writer after it has written everything.
    category.addAppender(queue.release());
    for (log4cpp::Appender *target : targets)
        category.removeAppender(target); // not owned by the category: it stays alive
    const std::lock_guard<std::mutex> lock(g_installedMutex);
    g_installed = installed;
}

void LogQueueAppender::Uninstall(log4cpp::Category &category)
{
    LogQueueAppender *queue = nullptr;
    for (log4cpp::Appender *appender : category.getAllAppenders()) {
        queue = dynamic_cast<LogQueueAppender *>(appender);
        if (queue)
            break;
    }
    if (!queue)
        return;
    const std::vector<log4cpp::Appender *> targets = queue->m_targets;
    category.removeAppender(queue); // owned by the category: deleted, which drains it

    const std::unique_ptr<std::vector<log4cpp::Category *>> categories(
        log4cpp::Category::getCurrentCategories());
    for (log4cpp::Appender *target : targets) {
        if (log4cpp::Appender::getAppender(target->getName()) != target)
            continue;
        bool used = false;
        for (const log4cpp::Category *other : *categories)
            used = used || other->getAllAppenders().count(target) > 0;
        if (!used)
            delete target; // unregisters itself
    }
}

void LogQueueAppender::StartInstalledWriter()
{
    // Held while the writer starts: the queue cannot go meanwhile.
    const std::lock_guard<std::mutex> lock(g_installedMutex);
    if (g_installed)
        g_installed->StartWriter();
}

void LogQueueAppender::FlushInstalled()
{
    const std::lock_guard<std::mutex> lock(g_installedMutex);
    if (g_installed)
        g_installed->Flush();
}

void LogQueueAppender::Flush()
{
    if (OnWriter())
        return;
    StartWriter();
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_writtenCount < m_queuedCount)
        Hurry();
    WaitWritten(lock, m_queuedCount);
}

std::size_t LogQueueAppender::Pending() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return std::size_t(m_queuedCount - m_writtenCount);
}

bool LogQueueAppender::reopen()
{
    // The targets reopen themselves (log4cpp reopens every appender); what is queued goes to
    // the files as they were.
    Flush();
    return true;
}

void LogQueueAppender::close()
{
    // The targets belong to the configuration and are closed with it; the queue only has to
    // be written out.
    Flush();
}

bool LogQueueAppender::requiresLayout() const
{
    return false;
}

void LogQueueAppender::setLayout(log4cpp::Layout *layout)
{
    // Each target formats with its own layout.
    delete layout;
}

void LogQueueAppender::_append(const log4cpp::LoggingEvent &event)
{
    if (OnWriter()) {
        // A target that logs: the writer cannot wait for itself.
        Deliver(event);
        return;
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    const auto hasRoom = [this] {
        return m_queuedCount - m_writtenCount < m_capacity || m_stopped;
    };
    if (!hasRoom()) {
        StartAndHurry(lock);
        m_room.wait(lock, hasRoom);
    }
    if (m_stopped) {
        lock.unlock();
        Deliver(event);
        return;
    }
    m_queue.push_back(event);
    const std::uint64_t ticket = ++m_queuedCount;
    if (event.priority <= log4cpp::Priority::FATAL) {
        StartAndHurry(lock);
        WaitWritten(lock, ticket);
    } else if (m_writerIdle || m_queue.size() == m_batch) {
        // One wake-up for the first line and one for a full batch, not one for every line.
        m_writerIdle = false;
        m_wake.notify_one();
    }
}

void LogQueueAppender::StartAndHurry(std::unique_lock<std::mutex> &lock)
{
    // Released while the writer starts: the new writer takes the lock as soon as it runs.
    lock.unlock();
    StartWriter();
    lock.lock();
    Hurry();
}

void LogQueueAppender::Run()
{
    // Known before anything is delivered: a target that logs must find itself on the writer.
    m_writerId.store(std::this_thread::get_id());
    pthread_setname_np(pthread_self(), "QvLogWriter");
    std::vector<log4cpp::LoggingEvent> batch;
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        if (m_queue.empty() && !m_stopping) {
            m_writerIdle = true;
            m_wake.wait(lock, [this] { return !m_queue.empty() || m_stopping; });
            m_writerIdle = false;
        }
        if (m_queue.empty())
            break;
        // More lines mostly follow the first: gathering them for a moment spares the callers
        // a wake-up each. A caller that waits for the writer cuts the moment short.
        m_wake.wait_for(lock, kGatherTime,
                        [this] { return m_hurry || m_stopping || m_queue.size() >= m_batch; });
        m_hurry = false;
        batch.swap(m_queue);
        lock.unlock();
        for (const log4cpp::LoggingEvent &event : batch)
            Deliver(event);
        const std::size_t written = batch.size();
        batch.clear();
        lock.lock();
        m_writtenCount += written;
        m_room.notify_all();
        m_written.notify_all();
    }
    m_stopped = true;
    m_room.notify_all();
    m_written.notify_all();
}

void LogQueueAppender::Deliver(const log4cpp::LoggingEvent &event)
{
    for (log4cpp::Appender *target : m_targets) {
        try {
            target->doAppend(event);
        } catch (...) {
            // A target that fails loses its line; the writer and the other targets go on.
        }
    }
}

void LogQueueAppender::Hurry()
{
    m_hurry = true;
    m_wake.notify_one();
}

void LogQueueAppender::WaitWritten(std::unique_lock<std::mutex> &lock, std::uint64_t count)
{
    m_written.wait(lock, [this, count] { return m_writtenCount >= count || m_stopped; });
}

} // namespace QvLog

#include "foundation/AheadWork.h"

#include <QThreadPool>

#include <latch>
#include <memory>
#include <thread>

AheadWork::AheadWork(std::function<void()> work)
{
    auto task = std::make_shared<std::packaged_task<void()>>(std::move(work));
    m_done = task->get_future();
    QThreadPool::globalInstance()->start([task] { (*task)(); });
}

AheadWork &AheadWork::operator=(AheadWork &&other) noexcept
{
    if (this != &other) {
        Wait();
        m_done = std::move(other.m_done);
    }
    return *this;
}

AheadWork::~AheadWork()
{
    Wait();
}

void AheadWork::Wait()
{
    if (!m_done.valid())
        return;
    // An exception of the work stays in the future: the work reports its own failures.
    m_done.wait();
    m_done = {};
}

void AheadWork::StartDetached(std::function<void()> run)
{
    QThreadPool::globalInstance()->start([run = std::move(run)] { std::thread(run).detach(); });
}

void AheadWork::StartThreads(int count)
{
    QThreadPool *pool = QThreadPool::globalInstance();
    if (pool->maxThreadCount() < count)
        pool->setMaxThreadCount(count);
    // Each task holds its thread until all of them run: the pool makes a thread for each.
    const auto started = std::make_shared<std::latch>(count);
    for (int i = 0; i < count; ++i)
        pool->start([started] { started->arrive_and_wait(); });
}

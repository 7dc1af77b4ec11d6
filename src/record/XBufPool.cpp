/*
 * Moves buffer pointers between a free and a filled queue, each with its own lock and condition
 * variable, while m_all keeps the ownership. Both constructors start with all buffers free. Get
 * waits on one queue, and Put appends to one and wakes one waiter.
 */
#include "record/XBufPool.h"

#include <chrono>

CXBufPool::CXBufPool(std::uint32_t count, std::uint32_t bufferSize)
    : m_count(count)
    , m_bufferSize(bufferSize)
{
    m_all.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        m_all.push_back(std::make_unique<CXBuf>(bufferSize));
        m_free.items.push_back(m_all.back().get());
    }
}

// Members are initialised in the order the class declares them, so the count and the first
// capacity are read before the move empties `buffers`.
CXBufPool::CXBufPool(std::vector<std::unique_ptr<CXBuf>> buffers)
    : m_count(std::uint32_t(buffers.size()))
    , m_bufferSize(buffers.empty() ? 0 : buffers.front()->GetCapacity())
    , m_all(std::move(buffers))
{
    for (const std::unique_ptr<CXBuf> &buffer : m_all)
        m_free.items.push_back(buffer.get());
}

CXBufPool::~CXBufPool()
{
    Stop();
}

CXBuf *CXBufPool::GetFree(std::uint32_t timeoutMs)
{
    return Get(m_free, timeoutMs);
}

CXBuf *CXBufPool::GetFilled(std::uint32_t timeoutMs)
{
    return Get(m_filled, timeoutMs);
}

void CXBufPool::PutFree(CXBuf *buffer)
{
    Put(m_free, buffer);
}

void CXBufPool::PutFilled(CXBuf *buffer)
{
    Put(m_filled, buffer);
}

void CXBufPool::Stop()
{
    {
        // A waiter tests m_stopped under its own queue's lock alone. Holding both locks keeps the
        // flag from changing between that test and the sleep, which would lose the wake-up.
        std::scoped_lock both(m_free.lock, m_filled.lock);
        m_stopped = true;
    }
    m_free.ready.notify_all();
    m_filled.ready.notify_all();
}

bool CXBufPool::IsStopped() const
{
    std::scoped_lock both(m_free.lock, m_filled.lock);
    return m_stopped;
}

CXBuf *CXBufPool::TakeFilled()
{
    std::lock_guard guard(m_filled.lock);
    if (m_filled.items.empty())
        return nullptr;
    CXBuf *buffer = m_filled.items.front();
    m_filled.items.pop_front();
    return buffer;
}

CXBuf *CXBufPool::Get(Queue &queue, std::uint32_t timeoutMs)
{
    std::unique_lock guard(queue.lock);
    // wait_for returns this test's result, so false means that the time ran out with the queue
    // still empty.
    const auto ready = [&] { return m_stopped || !queue.items.empty(); };
    if (timeoutMs == kInfinite)
        queue.ready.wait(guard, ready);
    else if (!queue.ready.wait_for(guard, std::chrono::milliseconds(timeoutMs), ready))
        return nullptr;
    // The stop wins over a queued buffer.
    if (m_stopped)
        return nullptr;
    CXBuf *buffer = queue.items.front();
    queue.items.pop_front();
    return buffer;
}

void CXBufPool::Put(Queue &queue, CXBuf *buffer)
{
    if (!buffer)
        return;
    {
        std::lock_guard guard(queue.lock);
        queue.items.push_back(buffer);
    }
    queue.ready.notify_one();
}

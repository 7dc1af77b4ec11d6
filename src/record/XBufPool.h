#pragma once

#include "record/XBuf.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

// A bounded pool of reusable buffers between producers and consumers: a producer takes a free
// buffer, fills it and queues it as filled; a consumer takes a filled buffer, uses it and gives
// it back as free. Every buffer is always in exactly one queue or in one user's hands; the pool
// owns them all. Safe for any number of producer and consumer threads.
class CXBufPool
{
public:
    // Time-out that waits for ever.
    static constexpr std::uint32_t kInfinite = 0xFFFFFFFFu;

    CXBufPool(std::uint32_t count, std::uint32_t bufferSize);
    // A pool of the given buffers, all of the first one's size.
    explicit CXBufPool(std::vector<std::unique_ptr<CXBuf>> buffers);
    virtual ~CXBufPool();

    CXBufPool(const CXBufPool &) = delete;
    CXBufPool &operator=(const CXBufPool &) = delete;

    // The buffer at the head of the queue, waiting up to timeoutMs for one; null on time-out
    // and, at once, after Stop.
    CXBuf *GetFree(std::uint32_t timeoutMs);
    CXBuf *GetFilled(std::uint32_t timeoutMs);
    // Appends the buffer to the queue; null is ignored.
    void PutFree(CXBuf *buffer);
    void PutFilled(CXBuf *buffer);

    // From now on every wait returns null at once; the pool is never restarted.
    void Stop();
    bool IsStopped() const;

    // The head of the filled queue without waiting, also after Stop: a consumer drains with it
    // what producers had queued before they ended.
    CXBuf *TakeFilled();

    std::uint32_t Count() const { return m_count; }
    std::uint32_t BufferSize() const { return m_bufferSize; }

private:
    struct Queue
    {
        mutable std::mutex lock;
        std::condition_variable ready;
        std::deque<CXBuf *> items;
    };

    CXBuf *Get(Queue &queue, std::uint32_t timeoutMs);
    void Put(Queue &queue, CXBuf *buffer);

    const std::uint32_t m_count;
    const std::uint32_t m_bufferSize;
    std::vector<std::unique_ptr<CXBuf>> m_all;
    Queue m_free;
    Queue m_filled;
    // Written under both queue locks, so a waiter never misses it.
    bool m_stopped = false;
};

#include "record/XBufPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

TEST(XBufTest, SetDataGrowsOnlyWhenNeeded)
{
    CXBuf buffer(641);
    std::vector<std::uint8_t> bytes(700, 0x5a);
    ASSERT_TRUE(buffer.SetData(bytes.data(), 640));
    EXPECT_EQ(buffer.GetCapacity(), 641u);
    EXPECT_EQ(buffer.GetLength(), 640u);
    ASSERT_TRUE(buffer.SetData(bytes.data(), 700));
    EXPECT_EQ(buffer.GetCapacity(), 700u);
    EXPECT_EQ(buffer.GetLength(), 700u);
    EXPECT_EQ(buffer.GetData()[699], 0x5a);
    EXPECT_FALSE(buffer.SetLength(701));
}

TEST(XBufTest, ZeroSizedBufferHasNoData)
{
    CXBuf buffer(0);
    EXPECT_EQ(buffer.GetData(), nullptr);
    EXPECT_TRUE(buffer.SetData(nullptr, 0));
}

TEST(XBufPoolTest, HandsOutExactlyItsBuffersThenTimesOut)
{
    CXBufPool pool(3, 16);
    std::vector<CXBuf *> taken;
    for (int i = 0; i < 3; ++i) {
        CXBuf *buffer = pool.GetFree(0);
        ASSERT_NE(buffer, nullptr);
        EXPECT_EQ(buffer->GetCapacity(), 16u);
        taken.push_back(buffer);
    }
    EXPECT_EQ(pool.GetFree(20), nullptr);
    EXPECT_EQ(pool.GetFilled(0), nullptr);
    // Filled buffers come out in the order they went in.
    for (CXBuf *buffer : taken)
        pool.PutFilled(buffer);
    for (CXBuf *buffer : taken)
        EXPECT_EQ(pool.GetFilled(0), buffer);
}

TEST(XBufPoolTest, InfiniteWaitEndsWithPutFree)
{
    CXBufPool pool(1, 8);
    CXBuf *only = pool.GetFree(0);
    ASSERT_NE(only, nullptr);
    std::atomic<CXBuf *> got = nullptr;
    std::thread taker([&] { got = pool.GetFree(CXBufPool::kInfinite); });
    pool.PutFree(only);
    taker.join();
    EXPECT_EQ(got.load(), only);
}

TEST(XBufPoolTest, StopReleasesWaitersAndWinsOverQueuedBuffers)
{
    CXBufPool pool(2, 8);
    CXBuf *buffer = pool.GetFree(0);
    pool.PutFilled(buffer);
    pool.GetFree(0);  // the free queue is empty now
    std::thread waiter([&] { EXPECT_EQ(pool.GetFree(CXBufPool::kInfinite), nullptr); });
    pool.Stop();
    waiter.join();
    EXPECT_TRUE(pool.IsStopped());
    EXPECT_EQ(pool.GetFilled(CXBufPool::kInfinite), nullptr);
    // What was queued can still be drained without waiting.
    EXPECT_EQ(pool.TakeFilled(), buffer);
    EXPECT_EQ(pool.TakeFilled(), nullptr);
}

TEST(XBufPoolTest, PutNullChangesNothing)
{
    CXBufPool pool(1, 8);
    pool.PutFilled(nullptr);
    pool.PutFree(nullptr);
    EXPECT_EQ(pool.GetFilled(0), nullptr);
    EXPECT_NE(pool.GetFree(0), nullptr);
    EXPECT_EQ(pool.GetFree(0), nullptr);
}

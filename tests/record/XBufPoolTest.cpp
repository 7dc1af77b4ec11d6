/*
 * Checks a byte buffer and the pool that circulates such buffers between a free and a filled
 * queue. A buffer either grows its storage when data exceeds its capacity or wraps outside memory
 * at a fixed size. The pool tests take buffers with GetFree, queue them with PutFilled and get
 * them back with GetFilled, where a zero timeout keeps a lone thread from blocking on an empty
 * queue. Two tests wait without limit on a second thread, which PutFree or Stop must release
 * before join can return.
 */
#include "record/XBufPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

TEST(XBufTest, SetDataGrowsOnlyWhenNeeded)
{
    // The first write of 640 bytes fits in 641 and leaves the capacity alone; the 700 after it do
    // not fit and raise it to 700.
    CXBuf buffer(641);
    std::vector<std::uint8_t> bytes(700, 0x5a);
    ASSERT_TRUE(buffer.SetData(bytes.data(), 640));
    EXPECT_EQ(buffer.GetCapacity(), 641u);
    EXPECT_EQ(buffer.GetLength(), 640u);
    ASSERT_TRUE(buffer.SetData(bytes.data(), 700));
    EXPECT_EQ(buffer.GetCapacity(), 700u);
    EXPECT_EQ(buffer.GetLength(), 700u);
    EXPECT_EQ(buffer.GetData()[699], 0x5a);
    // SetLength is held to the capacity: unlike SetData, it refuses 701 instead of growing.
    EXPECT_FALSE(buffer.SetLength(701));
}

TEST(XBufTest, ZeroSizedBufferHasNoData)
{
    CXBuf buffer(0);
    EXPECT_EQ(buffer.GetData(), nullptr);
    EXPECT_TRUE(buffer.SetData(nullptr, 0));
}

// Memory of another owner (shared with the X server) is used in place and never replaced.
TEST(XBufTest, BufferOverOthersMemoryNeverGrows)
{
    std::vector<std::uint8_t> memory(16, 0);
    CXBuf buffer(memory.data(), 16);
    EXPECT_EQ(buffer.GetData(), memory.data());
    EXPECT_EQ(buffer.GetCapacity(), 16u);
    const std::vector<std::uint8_t> bytes(17, 0x5a);
    ASSERT_TRUE(buffer.SetData(bytes.data(), 16));
    EXPECT_EQ(memory[15], 0x5a);
    EXPECT_FALSE(buffer.SetData(bytes.data(), 17));
    EXPECT_FALSE(buffer.Reserve(17));
    EXPECT_EQ(buffer.GetData(), memory.data());
    EXPECT_EQ(buffer.GetCapacity(), 16u);
    EXPECT_EQ(buffer.GetLength(), 16u);
}

TEST(XBufPoolTest, PoolOfGivenBuffersHandsOutThoseInTheirOrder)
{
    std::vector<std::uint8_t> memory(3 * 8, 0);
    std::vector<std::unique_ptr<CXBuf>> buffers;
    for (int i = 0; i < 3; ++i)
        buffers.push_back(std::make_unique<CXBuf>(memory.data() + 8 * i, 8));
    // The pool takes over the CXBuf objects, but their bytes at offsets 0, 8 and 16 stay in
    // memory, which is declared first and so outlives the pool.
    CXBufPool pool(std::move(buffers));
    EXPECT_EQ(pool.Count(), 3u);
    EXPECT_EQ(pool.BufferSize(), 8u);
    for (int i = 0; i < 3; ++i) {
        CXBuf *buffer = pool.GetFree(0);
        ASSERT_NE(buffer, nullptr);
        EXPECT_EQ(buffer->GetData(), memory.data() + 8 * i);
    }
    EXPECT_EQ(pool.GetFree(0), nullptr);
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
    // The taker may reach GetFree before or after PutFree runs; both orders must end with the same
    // buffer.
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
    // A filled buffer is still queued here, yet the stopped pool returns null at once.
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

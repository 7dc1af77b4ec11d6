/*
 * Runs the same tests over two scope locks, XAutoMutex and XAutoCritical, each built from a
 * pointer to an XCriticalSection. FreeForOtherThread probes the section from outside, both while a
 * lock object lives and after its scope has ended.
 */
#include "foundation/XAutoCritical.h"
#include "foundation/XAutoMutex.h"
#include "foundation/XCriticalSection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Whether another thread can enter the section right now.
bool FreeForOtherThread(XCriticalSection &section)
{
    bool entered = false;
    // The probe needs a thread of its own: the section is recursive, so TryEnter on the thread
    // that holds it would succeed.
    std::thread probe([&] {
        entered = section.TryEnter();
        if (entered)
            section.Leave();
    });
    probe.join();
    return entered;
}

template<typename Lock>
class ScopeLockTest : public ::testing::Test
{
};

using LockTypes = ::testing::Types<XAutoMutex, XAutoCritical>;
TYPED_TEST_SUITE(ScopeLockTest, LockTypes);

TYPED_TEST(ScopeLockTest, HoldsForItsScope)
{
    XCriticalSection section;
    {
        TypeParam lock(&section);
        EXPECT_FALSE(FreeForOtherThread(section));
    }
    EXPECT_TRUE(FreeForOtherThread(section));
}

TYPED_TEST(ScopeLockTest, IsRecursiveOnOneThread)
{
    XCriticalSection section;
    {
        TypeParam outer(&section);
        {
            TypeParam inner(&section);
            EXPECT_FALSE(FreeForOtherThread(section));
        }
        // The inner lock has given back one of two entries; the outer one must still keep others
        // out.
        EXPECT_FALSE(FreeForOtherThread(section));
    }
    EXPECT_TRUE(FreeForOtherThread(section));
}

TYPED_TEST(ScopeLockTest, NullSectionIsANoOp)
{
    TypeParam lock(nullptr);
    TypeParam again(nullptr);
    SUCCEED();
}

TYPED_TEST(ScopeLockTest, ExcludesAcrossThreads)
{
    XCriticalSection section;
    int counter = 0; // guarded by section only
    constexpr int kRounds = 20000;
    auto work = [&] {
        for (int i = 0; i < kRounds; ++i) {
            TypeParam lock(&section);
            // Reading and writing are separate steps, so two threads inside at once could lose an
            // increment and end below 60000.
            const int seen = counter;
            counter = seen + 1;
        }
    };
    std::thread a(work);
    std::thread b(work);
    work();
    a.join();
    b.join();
    EXPECT_EQ(counter, 3 * kRounds);
}

TYPED_TEST(ScopeLockTest, OtherThreadWaitsUntilTheScopeEnds)
{
    XCriticalSection section;
    std::atomic<bool> entered{false};
    // Declared outside the block so that it is joined after the lock has gone. Joining inside
    // would hang, as the waiter needs the section.
    std::thread waiter;
    {
        TypeParam lock(&section);
        waiter = std::thread([&] {
            TypeParam inner(&section);
            entered = true;
        });
        // While this scope holds the section the waiter cannot be inside it.
        EXPECT_FALSE(FreeForOtherThread(section));
        EXPECT_FALSE(entered.load());
    }
    waiter.join();
    EXPECT_TRUE(entered.load());
}

} // namespace

// Paging the participants' videos a layout-full at a time.
#include "video/VideoPager.h"

#include <gtest/gtest.h>

namespace {

// The count is rounded up: 10 ids at 4 a page make 4 + 4 + 2, so 3 pages, while 9 at 9 fill
// exactly one.
TEST(VideoPager, PageCountForIdsAndCapacity)
{
    struct Case
    {
        int ids;
        int capacity;
        int count;
    };
    for (const Case c : {Case{10, 4, 3}, Case{10, 9, 2}, Case{9, 9, 1}, Case{16, 16, 1},
                         Case{17, 16, 2}, Case{1, 1, 1}}) {
        CVideoPager pager;
        pager.Update(c.ids, c.capacity);
        EXPECT_EQ(pager.PageCount(), c.count) << c.ids << "/" << c.capacity;
    }
    CVideoPager pager;
    pager.Update(10, 4);
    // Twenty ids would change the count at a valid capacity, so the 3 shows that this update left
    // it alone.
    pager.Update(20, 0);
    EXPECT_EQ(pager.PageCount(), 3) << "a capacity of 0 keeps the count";
}

TEST(VideoPager, TurningWrapsAndASinglePageStays)
{
    CVideoPager pager;
    pager.Update(10, 4);
    EXPECT_TRUE(pager.Previous());
    EXPECT_EQ(pager.CurrentPage(), 3) << "before the first comes the last";
    // Page 3 starts after two full pages: (3 - 1) * 4 = 8.
    EXPECT_EQ(pager.FirstIndex(), 8);
    EXPECT_TRUE(pager.Next());
    EXPECT_EQ(pager.CurrentPage(), 1) << "after the last comes the first";
    EXPECT_EQ(pager.FirstIndex(), 0);

    pager.Update(3, 4);
    EXPECT_FALSE(pager.Next());
    EXPECT_FALSE(pager.Previous());
    EXPECT_EQ(pager.CurrentPage(), 1);
}

TEST(VideoPager, ShrinkingTheListMovesToTheLastPage)
{
    CVideoPager pager;
    pager.Update(30, 9);
    pager.SetCurrentPage(4);
    // Thirty ids at 9 a page make 4 pages, twelve make 2, so page 4 no longer exists.
    pager.Update(12, 9);
    EXPECT_EQ(pager.CurrentPage(), 2);
}

TEST(VideoPager, AutoTurn)
{
    CVideoPager pager;
    pager.Update(10, 4);
    EXPECT_EQ(pager.AutoTurn(4, 10), CVideoPager::Turn::NextPage);
    EXPECT_EQ(pager.CurrentPage(), 2);
    pager.Update(3, 4);
    // With a single page there is nothing to turn to; 2 of 3 asks for a restart, 3 of 3 for
    // nothing.
    EXPECT_EQ(pager.AutoTurn(2, 3), CVideoPager::Turn::RestartFromStart);
    EXPECT_EQ(pager.AutoTurn(3, 3), CVideoPager::Turn::None);
    EXPECT_EQ(CVideoPager::AutoTurnPeriodMs(15), 15000u);
}

} // namespace
